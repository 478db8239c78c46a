#include "headers/api_request_samples.h"

void apiFillRequestSamplesInC(ApiRequestSamples* samples, const KVTInstrument* instrument,
                              const KVTCombInstrument* combInstrument) {
  apiFillRequestSamples(samples, instrument, combInstrument);
}
