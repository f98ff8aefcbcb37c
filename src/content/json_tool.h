#pragma once
// Text to records and back through the JSON mapper; bad input is a log line, never a throw.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/json_text.h"
#include "engine/log.h"

namespace content {

class JSONTool {
public:
    // Nothing and an error line when the text is not JSON or does not map onto T.
    template <class T>
    static std::optional<T> ParseToObject(const std::string& _str) {
        std::string why;
        auto j = engine::ParseJson(_str, why);
        if (!j) {
            engine::Log::Error("JSONTool: the text is not JSON" + (why.empty() ? "" : " (" + why + ")"));
            return std::nullopt;
        }
        try {
            return j->template get<T>();
        } catch (const nlohmann::json::exception& e) {
            engine::Log::Error(std::string("JSONTool: ") + e.what());
            return std::nullopt;
        }
    }

    template <class T>
    static std::string ParseToJSON(const T& _t) {
        return nlohmann::json(_t).dump();
    }

    // A table of records (a JSON array of objects, read by T::FromJson). A record that does not
    // map is skipped with an error line naming origin and its index; a text that is not a JSON
    // array gives an error line and nothing.
    template <class T>
    static std::optional<std::vector<T>> ParseRecords(const std::string& text, const std::string& origin) {
        std::vector<T> out;
        std::string why;
        auto j = engine::ParseJson(text, why);
        if (!j || !j->is_array()) {
            engine::Log::Error(origin + ": the table is not a JSON array of records");
            return std::nullopt;
        }
        for (std::size_t i = 0; i < j->size(); ++i) {
            if (auto record = T::FromJson((*j)[i], why)) out.push_back(std::move(*record));
            else engine::Log::Error(origin + ": record " + std::to_string(i) + " skipped: " + why);
        }
        return out;
    }

    // Reads one required field of a record; false with the reason when missing or mistyped.
    template <class F>
    static bool Field(const nlohmann::json& record, const char* key, F& target, std::string& error) {
        if (!record.is_object()) {
            error = "not an object";
            return false;
        }
        auto it = record.find(key);
        bool fits = it != record.end() &&
                    (std::is_same_v<F, std::string> ? it->is_string() : it->is_number_integer());
        if (!fits) {
            error = std::string("field \"") + key + "\" missing or of the wrong type";
            return false;
        }
        if constexpr (std::is_same_v<F, std::string>) {
            target = it->template get<F>();
        } else if (!engine::NumberAs(*it, target)) {
            error = std::string("field \"") + key + "\": " + it->dump() + " is out of range";
            return false;
        }
        return true;
    }

    // These read the development file JSON/GameCar.json of the resources folder whatever the
    // argument says (the default of T, or nothing, when it is missing or empty).
    template <class T>
    static T LoadJsonFromFile(const std::string& /*_path*/) {
        return GetData<T>("");
    }
    template <class T>
    static T GetData(const std::string& /*text*/) {
        auto text = LoadJsonStr("");
        if (!text || text->empty()) return T{};
        return ParseToObject<T>(*text).value_or(T{});
    }
    static std::optional<std::string> LoadJsonStr(const std::string& _path);
};

}  // namespace content
