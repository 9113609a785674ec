// Parses arbitrary bytes as a language file (after a header line ended by CR LF, and by a CR alone),
// then localises every text of the table and a few token texts made from the input: nothing may
// crash or hang, and no result may pass its length bound.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/language.h"
#include "core/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Text text = Stream::DecodeText("[LanguageDefinition]\r\nLanguageId=Fuzz\r\n" + bytes);
  auto table = ParseLanguage(text);
  (void)ParseLanguage(Stream::DecodeText(bytes));
  auto cr_table = ParseLanguage(Stream::DecodeText("[LanguageDefinition]\rLanguageId=Fuzz\r" + bytes));
  if (!table || !cr_table) std::abort();
  SetLocalizationMode(true);
  SetActiveLanguage(table);
  auto check = [](const Text& result) {
    if (result.size() > 65536) std::abort();
  };
  int n = 0;
  for (const auto& [name, value] : table->Tokens) {
    check(Localize(u"{{" + name + u"}}"));
    check(Localize(value));
    if (++n == 64) break;
  }
  check(Localize(text.substr(0, 4096)));
  SetActiveLanguage(nullptr);
  return 0;
}
