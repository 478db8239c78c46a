// The shared library exports every function that the C header declares, under the header's
// own spelling.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// The names of the functions declared in the C header.
std::vector<std::string> declaredFunctions() {
  std::ifstream header(KVT_C_API_HEADER);
  std::stringstream text;
  text << header.rdbuf();
  const std::string source = text.str();
  // A declaration is KVT_EXPORT, its result type, then the name before the opening parenthesis;
  // the result type may stand on a line of its own.
  const std::regex declaration(R"(KVT_EXPORT\s+[^;(]*?\b([A-Za-z_][A-Za-z0-9_]*)\s*\()");
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), declaration);
       it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

/// Accessors whose member functions are not part of the library yet.
TEST(CExports, EveryFunctionOfTheCHeaderIsExportedByItsName) {
  const std::vector<std::string> names = declaredFunctions();
  ASSERT_EQ(names.size(), 140u) << "the C header's declarations were not all read";
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const char* spelled : {"CKVTindOrders", "CKVTindTrades", "CKVTindQuotes",
                              "getOrderCommissionRatio", "CKVTInit", "CKVTSetChannelPriorities"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), spelled), names.end()) << spelled;
  }

  void* library = dlopen(KVT_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const std::string& name : names) {
    EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name << " is not exported";
  }
  // Internal names stay inside.
  EXPECT_EQ(dlsym(library, "_ZN3kvt12CHandleTable8instanceEv"), nullptr);
}

}  // namespace
