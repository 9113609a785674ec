// Parses arbitrary bytes as a language file, then localises every text of the table and a few
// token texts made from the input: nothing may crash, hang or grow without bound.
#include <cstdint>
#include <string>

#include "core/language.h"
#include "core/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Text text = Stream::DecodeText("[LanguageDefinition]\r\nLanguageId=Fuzz\r\n" + bytes);
  auto table = ParseLanguage(text);
  (void)ParseLanguage(Stream::DecodeText(bytes));
  if (!table) return 0;
  SetLocalizationMode(true);
  SetActiveLanguage(table);
  int n = 0;
  for (const auto& [name, value] : table->Tokens) {
    (void)Localize(u"{{" + name + u"}}");
    (void)Localize(value);
    if (++n == 64) break;
  }
  (void)Localize(text.substr(0, 4096));
  SetActiveLanguage(nullptr);
  return 0;
}
