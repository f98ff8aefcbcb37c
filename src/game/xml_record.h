#pragma once
// Records as XML text. A record names its element and lists its fields once, for both ways:
//
//   struct Profile {
//       static constexpr const char* XmlName = "Profile";
//       std::string name;
//       int level = 0;
//       template <class V> void Fields(V& v) { v("name", name); v("level", level); }
//   };
//
// Fields may be int, float, double, bool or std::string. A field missing from the text keeps
// the record's default value.
#include <pugixml.hpp>

#include <optional>
#include <string>

namespace game::xml {

std::string ValueText(int value);
std::string ValueText(float value);
std::string ValueText(double value);
std::string ValueText(bool value);
std::string ValueText(const std::string& value);
// False when the text is not a value of that type.
bool ParseValue(const char* text, int& out);
bool ParseValue(const char* text, float& out);
bool ParseValue(const char* text, double& out);
bool ParseValue(const char* text, bool& out);
bool ParseValue(const char* text, std::string& out);

std::string DocumentText(const pugi::xml_document& doc);

class Writer {
public:
    explicit Writer(pugi::xml_node node) : node_(node) {}
    template <class F>
    void operator()(const char* name, const F& value) {
        node_.append_child(name).text().set(ValueText(value).c_str());
    }

private:
    pugi::xml_node node_;
};

class Reader {
public:
    explicit Reader(pugi::xml_node node) : node_(node) {}
    template <class F>
    void operator()(const char* name, F& value) {
        pugi::xml_node child = node_.child(name);
        if (!child || !error_.empty()) return;
        F parsed{};
        if (ParseValue(child.text().get(), parsed)) value = parsed;
        else error_ = std::string("field ") + name + " holds \"" + child.text().get() + "\"";
    }
    const std::string& error() const { return error_; }

private:
    pugi::xml_node node_;
    std::string error_;
};

template <class T>
std::string ToXml(const T& record) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    T copy = record;  // Fields() serves both directions, so it is not const
    Writer writer(doc.append_child(T::XmlName));
    copy.Fields(writer);
    return DocumentText(doc);
}

// Empty, with the reason in error, when text is not XML of the record.
template <class T>
std::optional<T> FromXml(const std::string& text, std::string& error) {
    pugi::xml_document doc;
    // A value of spaces or tabs alone is text too.
    pugi::xml_parse_result parsed = doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        error = std::string("not XML (") + parsed.description() + " at offset " + std::to_string(parsed.offset) + ")";
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != T::XmlName) {
        error = std::string("the root element is <") + root.name() + ">, not <" + T::XmlName + ">";
        return std::nullopt;
    }
    T record{};
    Reader reader(root);
    record.Fields(reader);
    if (!reader.error().empty()) {
        error = reader.error();
        return std::nullopt;
    }
    return record;
}

}  // namespace game::xml
