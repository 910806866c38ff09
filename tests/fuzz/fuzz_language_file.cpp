// Language files: the reader and the look-up on any bytes.

#include <cstdint>

#include "fuzz/start_file_fuzz.h"
#include "shell/language_file.h"

using namespace darvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteInput("xx-XX.ini", data, size);
    LanguageCache cache;
    for (const char* key : {"Options", "", "a", "menuitem_File", "\\n"})
        cache.TRANSWORD(path, QString::fromUtf8(key));
    if (cache.LangTextEn().size() != cache.LangTextRu().size()) __builtin_trap();
    return 0;
}
