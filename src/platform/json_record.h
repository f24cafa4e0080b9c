#pragma once

// Reading and writing plain records (structs) as JSON objects, member by member.
//
//     struct Score { std::string name; int points = 0; std::vector<int> laps; };
//     HW_JSON_RECORD(Score, name, points, laps)
//
//     std::string text = platform::json::ToJson(score);  // {"name":"ann","points":3,"laps":[]}
//     if (!platform::json::FromJson(text, score)) Debug::LogWarning("bad score record");
//
// Reading is forgiving, because the text comes from outside: a missing member keeps the record's
// value, extra members are ignored, and a member whose JSON does not fit the field (wrong type,
// integer out of range, an array with one bad element) keeps the field's value. Only text that is
// not JSON, or not an object, is refused as a whole. Fields are written in declaration order.
//
// Supported fields: bool, integers (int, int64_t, ...), float, double, std::string, enums (as
// their integer value), std::vector of any supported type, and other records. NaN and infinity
// have no JSON form: they write as null, which reads back as "keep the field's value".

#include <cmath>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::json {

// Objects keep their members in insertion order, so records write in declaration order.
using Json = nlohmann::ordered_json;

// A type that HW_JSON_RECORD has made readable and writable.
template <class T>
concept Record = requires(const Json& in, Json& out, T& record, const T& constRecord) {
    HwJsonReadRecord(in, record);
    HwJsonWriteRecord(out, constRecord);
};

// Compact JSON text of a value; invalid UTF-8 in strings is replaced rather than thrown about.
std::string Dump(const Json& value);
// Parses JSON text; false (value untouched) when the text is not valid JSON.
bool Parse(std::string_view text, Json& value);
// The double that prints as the shortest text reading back as this float (0.1f writes as 0.1).
double ShortestDouble(float value);

template <class T>
Json ToValue(const T& value);
template <class T>
bool FromValue(const Json& json, T& value);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class>
inline constexpr bool UNSUPPORTED = false;

template <class T>
bool ReadInteger(const Json& json, T& value) {
    if (json.is_number_unsigned()) {
        const auto v = json.get<std::uint64_t>();
        if (!std::in_range<T>(v)) return false;
        value = static_cast<T>(v);
        return true;
    }
    if (json.is_number_integer()) {
        const auto v = json.get<std::int64_t>();
        if (!std::in_range<T>(v)) return false;
        value = static_cast<T>(v);
        return true;
    }
    return false;
}

template <class T>
bool ReadFloating(const Json& json, T& value) {
    if (!json.is_number()) return false;
    const auto v = static_cast<T>(json.get<double>());
    if (!std::isfinite(v)) return false;  // a double beyond the range of float
    value = v;
    return true;
}

}  // namespace detail

// JSON value of a record, vector, enum, string, number or bool.
template <class T>
Json ToValue(const T& value) {
    if constexpr (Record<T>) {
        Json out = Json::object();
        HwJsonWriteRecord(out, value);
        return out;
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                         std::is_same_v<T, double> || std::integral<T>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return Json(ShortestDouble(value));
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (detail::IsVector<T>::value) {
        Json out = Json::array();
        for (const auto& element : value) {
            out.push_back(ToValue(static_cast<const typename T::value_type&>(element)));
        }
        return out;
    } else {
        static_assert(detail::UNSUPPORTED<T>, "no JSON form for this type: add HW_JSON_RECORD");
    }
}

// Reads a value from JSON. False, with value untouched, when the JSON does not fit the type; a
// record reads member by member and only needs the JSON to be an object.
template <class T>
bool FromValue(const Json& json, T& value) {
    if constexpr (Record<T>) {
        if (!json.is_object()) return false;
        HwJsonReadRecord(json, value);
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) return false;
        value = json.get<bool>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) return false;
        value = json.get<std::string>();
        return true;
    } else if constexpr (std::integral<T>) {
        return detail::ReadInteger(json, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return detail::ReadFloating(json, value);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!detail::ReadInteger(json, raw)) return false;
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (detail::IsVector<T>::value) {
        if (!json.is_array()) return false;
        T elements;
        elements.reserve(json.size());
        for (const Json& item : json) {
            typename T::value_type element{};
            if (!FromValue(item, element)) return false;
            elements.push_back(std::move(element));
        }
        value = std::move(elements);
        return true;
    } else {
        static_assert(detail::UNSUPPORTED<T>, "no JSON form for this type: add HW_JSON_RECORD");
    }
}

// Reads the member called name into field when it is there and fits; otherwise field is kept.
template <class T>
void ReadMember(const Json& object, const char* name, T& field) {
    const auto it = object.find(name);
    if (it != object.end()) FromValue(*it, field);
}

// Compact JSON text of a record, fields in declaration order.
template <Record T>
std::string ToJson(const T& record) {
    return Dump(ToValue(record));
}

// Reads a record from JSON text. False, with the record untouched, when the text is not valid
// JSON or not an object; the caller logs.
template <Record T>
bool FromJson(std::string_view text, T& record) {
    Json value;
    return Parse(text, value) && FromValue(value, record);
}

}  // namespace platform::json

// Calls macro(field) for every field given. Each field takes one rescan of the arguments; the
// nested expanders below give a little over 256 of them, so a record can list up to 256 fields.
#define HW_JSON_PARENS ()
#define HW_JSON_EXPAND(...) \
    HW_JSON_EXPAND4(HW_JSON_EXPAND4(HW_JSON_EXPAND4(HW_JSON_EXPAND4(__VA_ARGS__))))
#define HW_JSON_EXPAND4(...) \
    HW_JSON_EXPAND3(HW_JSON_EXPAND3(HW_JSON_EXPAND3(HW_JSON_EXPAND3(__VA_ARGS__))))
#define HW_JSON_EXPAND3(...) \
    HW_JSON_EXPAND2(HW_JSON_EXPAND2(HW_JSON_EXPAND2(HW_JSON_EXPAND2(__VA_ARGS__))))
#define HW_JSON_EXPAND2(...) \
    HW_JSON_EXPAND1(HW_JSON_EXPAND1(HW_JSON_EXPAND1(HW_JSON_EXPAND1(__VA_ARGS__))))
#define HW_JSON_EXPAND1(...) __VA_ARGS__
#define HW_JSON_FOR_EACH(macro, ...) \
    __VA_OPT__(HW_JSON_EXPAND(HW_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define HW_JSON_FOR_EACH_STEP(macro, field, ...) \
    macro(field) __VA_OPT__(HW_JSON_FOR_EACH_AGAIN HW_JSON_PARENS(macro, __VA_ARGS__))
#define HW_JSON_FOR_EACH_AGAIN() HW_JSON_FOR_EACH_STEP

#define HW_JSON_READ_MEMBER(field) ::platform::json::ReadMember(object, #field, record.field);
#define HW_JSON_WRITE_MEMBER(field) object[#field] = ::platform::json::ToValue(record.field);

// Makes a plain record readable and writable as a JSON object with the listed fields. Place it
// after the struct, in the struct's namespace (the helpers find it there by argument lookup).
#define HW_JSON_RECORD(Type, ...)                                                       \
    inline void HwJsonReadRecord([[maybe_unused]] const ::platform::json::Json& object, \
                                 [[maybe_unused]] Type& record) {                       \
        HW_JSON_FOR_EACH(HW_JSON_READ_MEMBER, __VA_ARGS__)                              \
    }                                                                                   \
    inline void HwJsonWriteRecord([[maybe_unused]] ::platform::json::Json& object,      \
                                  [[maybe_unused]] const Type& record) {                \
        HW_JSON_FOR_EACH(HW_JSON_WRITE_MEMBER, __VA_ARGS__)                             \
    }
