/*
 * Chooses the player's language and looks texts up by key in tables loaded on demand. The current
 * language, the tables and the reported keys are held through the current World. Format builds on
 * Get and Get on Find, which tries the current language and then Chinese.
 */
#include "engine/texts.h"

#include <map>
#include <set>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {
namespace {

constexpr Language kLanguages[] = {Language::Chinese, Language::English};

struct Table {
    bool read = false;
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> texts;
};

struct TextsState {
    Language current = Language::Chinese;
    // Indexed by the enum's value, Chinese 0 and English 1; another language needs a slot here and
    // an entry in kLanguages.
    Table tables[2];
    std::set<std::string, std::less<>> missing;  // reported once each
};

TextsState& State() { return World::Current().Owned<TextsState>(); }

const Table& TableOf(Language language) {
    Table& t = State().tables[static_cast<int>(language)];
    if (t.read) return t;
    // Set before loading, so a missing or malformed resource is tried once and not at every
    // lookup.
    t.read = true;
    std::string path = std::string("Texts/") + LanguageCode(language);
    auto json = Resources::LoadJson(path);
    if (!json) return t;
    if (!json->is_object()) {
        Log::Error("resource " + path + " is not an object of texts");
        return t;
    }
    for (auto& [key, value] : json->items()) {
        if (value.is_string()) t.texts.emplace(key, value.get<std::string>());
        else Log::Error("resource " + path + ": the text of \"" + key + "\" is not a string");
    }
    return t;
}

std::optional<std::string> Lookup(Language language, std::string_view key) {
    const Table& t = TableOf(language);
    if (auto it = t.texts.find(key); it != t.texts.end()) return it->second;
    return std::nullopt;
}

}  // namespace

const char* LanguageCode(Language language) { return language == Language::English ? "en" : "zh"; }

// "EN" and "en_GB.UTF-8" give English; "eng" gives nothing, as its third character is no
// separator.
std::optional<Language> ParseLanguage(std::string_view name) {
    // A locale is language[_territory][.codeset][@modifier] (or language-territory): only the
    // language decides, in either case.
    if (name.size() < 2 || (name.size() > 2 && std::string_view("_.@-").find(name[2]) == std::string_view::npos))
        return std::nullopt;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const char code[] = {lower(name[0]), lower(name[1]), 0};
    for (Language l : kLanguages)
        if (std::string_view(code) == LanguageCode(l)) return l;
    return std::nullopt;
}

Language ChooseLanguage(std::string_view option, const EnvLookup& env) {
    if (!option.empty())
        if (auto l = ParseLanguage(option)) return *l;
    // With "fr:en:zh", fr is passed over and en wins. The last entry has no colon, so substr takes
    // the whole rest.
    if (const char* list = env("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            size_t colon = rest.find(':');
            if (auto l = ParseLanguage(rest.substr(0, colon))) return *l;
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = env(name);
        // The first variable that is not empty decides, even when it names no language we have:
        // LC_ALL=C with LANG=en_US gives Chinese.
        if (value && *value) return ParseLanguage(value).value_or(Language::Chinese);
    }
    return Language::Chinese;
}

// Does not test for a World as Current and Find do, so call it once one exists.
void Texts::Use(Language language) { State().current = language; }

Language Texts::Current() { return World::Exists() ? State().current : Language::Chinese; }

std::optional<std::string> Texts::Find(std::string_view key) {
    if (!World::Exists()) return std::nullopt;
    if (auto text = Lookup(State().current, key)) return text;
    return Lookup(Language::Chinese, key);
}

std::string Texts::Get(std::string_view key) {
    if (auto text = Find(key)) return *text;
    // emplace reports true only when the key is new, which limits the error to one line per key.
    if (World::Exists() && State().missing.emplace(key).second)
        Log::Error("no text for \"" + std::string(key) + "\"");
    return std::string(key);
}

std::string Texts::Format(std::string_view key, std::initializer_list<std::string_view> args) {
    std::string text = Get(key), out;
    // One pass, so an argument that looks like a mark is not replaced in turn.
    for (size_t i = 0; i < text.size(); ++i) {
        // A mark without an argument stays as written: with two args, "{1}" is replaced and "{2}"
        // is kept.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' &&
            static_cast<size_t>(text[i + 1] - '0') < args.size()) {
            out += args.begin()[text[i + 1] - '0'];
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace engine
