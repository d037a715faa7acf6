#include "engine/json_text.h"

#include <utility>

namespace engine {
namespace {

using nlohmann::json;

// Builds the document from the parser's events, as nlohmann's own parse does, and sees a key
// that stands twice in one object as it goes: the object being filled is at hand, so a key is
// one look-up in it, with no list of keys kept beside the document (scene files are read at
// every level load, and this is most of what reading one costs).
class DocumentBuilder {
 public:
  DocumentBuilder(json& root, std::vector<std::string>& duplicateKeys) : _root(root), _duplicates(duplicateKeys) {}

  bool null() { return Add(nullptr); }
  bool boolean(bool v) { return Add(v); }
  bool number_integer(json::number_integer_t v) { return Add(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Add(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return Add(v); }
  bool string(json::string_t& v) { return Add(std::move(v)); }
  bool binary(json::binary_t& v) { return Add(std::move(v)); }
  bool start_object(std::size_t) { return Open(json::value_t::object); }
  bool start_array(std::size_t) { return Open(json::value_t::array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(json::string_t& k) {
    json& object = *_open.back();
    if (object.find(k) != object.end()) _duplicates.push_back(PathOfOpen() + "/" + k);
    _member = &object[k];  // a key met again: the last value wins, as with nlohmann's parse
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    throw e;  // the parser's own error (syntax, or a number out of range)
  }

 private:
  template <class V>
  json* Place(V&& v) {
    if (_open.empty()) {
      _root = json(std::forward<V>(v));
      return &_root;
    }
    json& top = *_open.back();
    if (top.is_array()) {
      top.get_ref<json::array_t&>().emplace_back(std::forward<V>(v));
      return &top.back();
    }
    *_member = json(std::forward<V>(v));
    return _member;
  }
  template <class V>
  bool Add(V&& v) {
    Place(std::forward<V>(v));
    return true;
  }
  bool Open(json::value_t type) {
    _open.push_back(Place(type));
    return true;
  }
  bool Close() {
    _open.pop_back();
    return true;
  }
  // The JSON path of the innermost open object ("/objects/3"), worked out only for a duplicate:
  // an open array's element being read is its last, an open object's member is found by address.
  std::string PathOfOpen() const {
    std::string path;
    for (size_t i = 0; i + 1 < _open.size(); ++i) {
      const json& container = *_open[i];
      path += '/';
      if (container.is_array()) {
        path += std::to_string(container.size() - 1);
        continue;
      }
      for (auto it = container.begin(); it != container.end(); ++it)
        if (&*it == _open[i + 1]) path += it.key();
    }
    return path;
  }

  json& _root;
  std::vector<std::string>& _duplicates;
  std::vector<json*> _open;  // objects and arrays being filled, outermost first
  json* _member = nullptr;   // the value slot of the key just read
};

}  // namespace

nlohmann::json ParseJson(std::string_view text, std::vector<std::string>& duplicateKeys) {
  json doc;
  DocumentBuilder builder(doc, duplicateKeys);
  json::sax_parse(text, &builder);
  return doc;
}

}  // namespace engine
