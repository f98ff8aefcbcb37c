// XML records: any text read into a record of every field type; what is read writes back to a
// text that reads as the same record.
#include "fuzz/target.h"
#include "game/xml_record.h"

namespace {

struct Record {
    static constexpr const char* XmlName = "Record";
    std::string text;
    int count = 0;
    float ratio = 0;
    double amount = 0;
    bool flag = false;
    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("count", count);
        v("ratio", ratio);
        v("amount", amount);
        v("flag", flag);
    }
};

}  // namespace

QUIZBOLT_FUZZ_TARGET(xml_record) {
    std::string error;
    auto record = game::xml::FromXml<Record>(fuzzing::Text(data, size), error);
    if (!record) return 0;
    fuzzing::Executed();
    std::string written = game::xml::ToXml(*record);
    auto back = game::xml::FromXml<Record>(written, error);
    if (!back || game::xml::ToXml(*back) != written || back->text != record->text) __builtin_trap();
    return 0;
}
