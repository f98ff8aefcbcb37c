#pragma once
// The texts the player reads, one table per language: resources/Texts/<code>.json, an object of
// key -> text. Log lines never come from here: they read the same in every language.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Language { Chinese, English };

// "zh" or "en".
const char* LanguageCode(Language language);
// The language of a code or a locale name ("en", "en_GB.UTF-8", "zh_CN"); empty for one we lack.
std::optional<Language> ParseLanguage(std::string_view name);

// Reads an environment variable; null when unset.
using EnvLookup = std::function<const char*(const char*)>;
// The --lang value when given; else the first entry of LANGUAGE that we have; else the first
// set one of LC_ALL, LC_MESSAGES and LANG, when it names one we have; else Chinese.
Language ChooseLanguage(std::string_view option, const EnvLookup& env);

class Texts {
public:
    // Chinese until told otherwise; a table is read once, when first needed.
    static void Use(Language language);
    static Language Current();

    // The key's text in the current language, else the Chinese one; empty when neither has it.
    static std::optional<std::string> Find(std::string_view key);
    // Find, or the key itself (and an error line, once per key) when no table has it.
    static std::string Get(std::string_view key);
    // Get with "{0}" to "{9}" replaced by args.
    static std::string Format(std::string_view key, std::initializer_list<std::string_view> args);
};

}  // namespace engine
