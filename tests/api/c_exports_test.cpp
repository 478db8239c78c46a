// The shared library exports every function that the C header declares, under the header's
// own spelling.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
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

/// The defined symbols of the shared library's dynamic symbol table that other objects can
/// bind to.
std::vector<std::string> exportedSymbols() {
  std::ifstream file(KVT_SHARED_LIBRARY, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> names;
  if (image.size() < sizeof(Elf64_Ehdr)) return names;
  auto at = [&](size_t offset) { return image.data() + offset; };
  Elf64_Ehdr header;
  std::memcpy(&header, at(0), sizeof header);
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), at(header.e_shoff), sections.size() * sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNSYM) continue;
    const char* strings = at(sections.at(section.sh_link).sh_offset);
    for (size_t k = 0; k < section.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, at(section.sh_offset + k * sizeof symbol), sizeof symbol);
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      if (ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT) continue;
      names.emplace_back(strings + symbol.st_name);
    }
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

TEST(Exports, TheLibraryExportsItsInterfacesAndNothingElse) {
  const std::vector<std::string> declared = declaredFunctions();
  const std::vector<std::string> exported = exportedSymbols();
  ASSERT_FALSE(exported.empty()) << "the dynamic symbols were not read";
  const std::set<std::string> all(exported.begin(), exported.end());
  // The factory and global functions, and the type information and virtual tables of the two
  // interfaces.
  for (const char* name :
       {"makeKVTApi", "getKVTVersion", "getKVTErrorMessage", "getKVTNanoTimestamp",
        "setKVTLogEnabled", "_ZTI6KVTApi", "_ZTV6KVTApi", "_ZTI6KVTSpi", "_ZTV6KVTSpi",
        "_ZN6KVTSpi7onOrderEiPK8KVTOrder", "_ZNK10KVTAccount8getOrderEi",
        "_ZNK13KVTInstrument14getMarginRatioEh"}) {
    EXPECT_TRUE(all.count(name)) << name << " is not exported";
  }
  // Beside the C functions: the global functions, the two interfaces' members, type information
  // and virtual tables, and the public records' const accessors. Neither the library's own
  // classes nor the standard library's template instances.
  const std::regex allowed(
      "(makeKVTApi|getKVTVersion|getKVTErrorMessage|getKVTNanoTimestamp|setKVTLogEnabled)|"
      "_ZT[ISV]6KVT(Api|Spi)|_ZN6KVT(Api|Spi).*|_ZNK[0-9]+KVT[A-Za-z]+.*");
  const std::set<std::string> cNames(declared.begin(), declared.end());
  for (const std::string& name : exported) {
    EXPECT_TRUE(cNames.count(name) || std::regex_match(name, allowed)) << name;
  }
}

}  // namespace
