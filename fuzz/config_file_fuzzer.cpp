// Feeds the configuration file reader: any bytes as the file an API object is made from.
#include <kvt/kvt_api.h>

#include <cstdio>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "config-fuzz.ini";
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  std::unique_ptr<KVTApi> api(makeKVTApi(path));
  return 0;
}
