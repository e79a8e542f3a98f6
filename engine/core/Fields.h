#pragma once
/// Serialised fields. A type lists its fields once:
///
///   void Balance::Fields(FieldVisitor& f) { f("targetAngle", targetAngle); f("rb", rb); }
///
/// and the same list reads scene files and save files, writes them, copies components for
/// Instantiate and shows values in the debug overlay. JSON keys keep declaration order.
///
/// Reading overwrites in place: absent keys leave a field as it is, unknown keys are ignored,
/// a value of the wrong type or one its field cannot hold (an integer out of range or with a
/// fraction, a float that is not finite) throws FieldError naming the field (loaders catch it).
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/JsonReader.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class FieldVisitor;

/// Resolves references while reading and names them while writing.
class RefCodec {
public:
    virtual ~RefCodec() = default;
    /// Reading: `text` names a target; `pick` turns a found object into the id to store,
    /// `assign(slot, id)` stores it. May run at once or once the whole file is built. Plain
    /// function pointers: a scene's load reads hundreds of references.
    using Pick = ObjectId (*)(GameObject*);
    using Assign = void (*)(void* slot, ObjectId id);
    virtual void Read(const std::string& text, Pick pick, void* slot, Assign assign) = 0;
    /// Writing: the text for a reference ("" for none).
    virtual std::string Write(ObjectId id) = 0;
};

/// A reference to a template file under data/ (a prefab), written as its path.
struct Prefab {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const Prefab&) const = default;
};

/// A table kept in its own data file (levels, wardrobe, audio, ...), written in scene files as the
/// file's path ("tables/levels.json") or inline as an object.
template <class T>
struct DataAsset {
    std::string path;
    T value{};
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
};

/// Reads a data file for a DataAsset; throws when it is missing or malformed.
Json LoadDataAssetJson(const std::string& path);
/// The same without a copy: the kept parse itself.
std::shared_ptr<const Json> SharedDataAssetJson(const std::string& path);

template <class T>
concept HasFields = requires(T& t, FieldVisitor& f) {
    t.Fields(f);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsDataAsset : std::false_type {};
template <class T>
struct IsDataAsset<DataAsset<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};

/// A value read from JSON that its field cannot hold; the message names the field ("stars: ...").
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads a JSON number into an arithmetic type without the library's unchecked conversion:
/// integers must be whole and within the type's range, floats finite in the type.
template <class T>
T DecodeNumber(const Json& j) {
    static_assert(std::is_arithmetic_v<T>);
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) throw FieldError("expected true or false, got " + std::string(j.type_name()));
        return j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        using Lim = std::numeric_limits<T>;
        if (j.is_number_unsigned()) {
            uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(Lim::max())) throw FieldError(std::to_string(u) + " is out of range");
            return static_cast<T>(u);
        }
        if (j.is_number_integer()) {
            int64_t v = j.get<int64_t>();
            if (v < static_cast<int64_t>(Lim::min()) ||
                (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(Lim::max())))
                throw FieldError(std::to_string(v) + " is out of range");
            return static_cast<T>(v);
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            if (!std::isfinite(d) || d != std::floor(d)) throw FieldError(j.dump() + " is not a whole number");
            // Lim::max() + 1 is a power of two, exact as a double.
            if (d < static_cast<double>(Lim::min()) || d >= static_cast<double>(Lim::max()) + 1.0)
                throw FieldError(j.dump() + " is out of range");
            return static_cast<T>(d);
        }
        throw FieldError("expected a whole number, got " + std::string(j.type_name()));
    } else {
        if (!j.is_number()) throw FieldError("expected a number, got " + std::string(j.type_name()));
        double d = j.get<double>();
        if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            throw FieldError(j.dump() + " is not a finite number");
        return static_cast<T>(d);
    }
}

class Transform;
/// The id a reference stores for a found object: `kind` 0 the object, 1 its transform, 2 its first
/// component that `matches`.
ObjectId PickRefTargetErased(GameObject* go, int kind, bool (*matches)(const Object*));

/// Picks the id a Ref<T> stores for a found object (the object, its transform or a component).
template <class T>
ObjectId PickRefTarget(GameObject* go) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return PickRefTargetErased(go, 0, nullptr);
    } else if constexpr (std::is_same_v<T, Transform>) {
        return PickRefTargetErased(go, 1, nullptr);
    } else {
        return PickRefTargetErased(go, 2, [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; });
    }
}

class FieldVisitor {
public:
    enum class Mode { Read, Write };

    FieldVisitor(Mode mode, Json& json, RefCodec* refs = nullptr) : mode(mode), json(json), refs(refs) {}

    Mode GetMode() const { return mode; }
    bool Reading() const { return mode == Mode::Read; }
    Json& Data() { return json; }

    template <class T>
    FieldVisitor& operator()(const char* name, T& value) {
        if (mode == Mode::Write) {
            json[name] = Encode(value);
        } else if (const Json* it = Member(name)) {
            {
                try {
                    Decode(*it, value);
                } catch (const FieldError& e) {
                    throw FieldError(std::string(name) + (e.what()[0] == '[' ? "" : ": ") + e.what());
                } catch (const Json::exception& e) {
                    throw FieldError(std::string(name) + ": " + e.what());
                }
            }
        }
        return *this;
    }

    template <class T>
    Json Encode(const T& value) {
        if constexpr (IsDataAsset<T>::value) {
            return value.path.empty() ? Encode(value.value) : Json(value.path);
        } else if constexpr (HasFields<T>) {
            Json sub = Json::object();
            FieldVisitor v(Mode::Write, sub, refs);
            const_cast<T&>(value).Fields(v);
            return sub;
        } else if constexpr (IsVector<T>::value) {
            Json arr = Json::array();
            for (const auto& e : value) arr.push_back(Encode(e));
            return arr;
        } else if constexpr (IsOptional<T>::value) {
            return value ? Encode(*value) : Json(nullptr);
        } else if constexpr (IsStringMap<T>::value) {
            Json obj = Json::object();
            for (const auto& [k, e] : value) obj[k] = Encode(e);
            return obj;
        } else if constexpr (IsRef<T>::value) {
            return refs ? Json(refs->Write(value.Id())) : Json("");
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<std::underlying_type_t<T>>(value);
        } else if constexpr (std::is_same_v<T, Vec2>) {
            return Json::array({value.x, value.y});
        } else if constexpr (std::is_same_v<T, Vec3>) {
            return Json::array({value.x, value.y, value.z});
        } else if constexpr (std::is_same_v<T, Color>) {
            return Json::array({value.r, value.g, value.b, value.a});
        } else if constexpr (std::is_same_v<T, Prefab>) {
            return value.path;
        } else {
            return Json(value);
        }
    }

    template <class T>
    void Decode(const Json& j, T& value) {
        if constexpr (IsDataAsset<T>::value) {
            if (j.is_string()) {
                value.path = j.get_ref<const std::string&>();
                Decode(*SharedDataAssetJson(value.path), value.value);
            } else {
                Decode(j, value.value);
            }
        } else if constexpr (HasFields<T>) {
            Json& sub = const_cast<Json&>(j);
            FieldVisitor v(Mode::Read, sub, refs);
            value.Fields(v);
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) throw FieldError("expected a list, got " + std::string(j.type_name()));
            T out;
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                for (const auto& e : j) out.push_back(DecodeNumber<bool>(e));
            } else {
                // Elements are decoded in place: a reference inside one is assigned later through
                // its address, which moving the finished vector keeps.
                out.resize(j.size());
                size_t k = 0;
                for (const auto& e : j) {
                    try {
                        Decode(e, out[k++]);
                    } catch (const FieldError& err) {
                        throw FieldError("[" + std::to_string(k - 1) + "]" + (err.what()[0] == '[' ? "" : ": ") +
                                         err.what());
                    }
                }
            }
            value = std::move(out);  // an array in the file replaces the whole list
        } else if constexpr (IsOptional<T>::value) {
            if (j.is_null()) {
                value.reset();
            } else {
                // In place, like vector elements: a reference inside is assigned later through its address.
                value.emplace();
                Decode(j, *value);
            }
        } else if constexpr (IsStringMap<T>::value) {
            if (!j.is_object()) throw FieldError("expected an object, got " + std::string(j.type_name()));
            T out;
            for (auto it = j.begin(); it != j.end(); ++it) Decode(it.value(), out[it.key()]);
            value = std::move(out);
        } else if constexpr (IsRef<T>::value) {
            using Target = std::remove_cvref_t<decltype(*value.Get())>;
            if (!j.is_string()) (void)j.get<std::string>();  // throws the library's type error
            const std::string& text = j.get_ref<const std::string&>();
            if (text.empty()) {
                value.Reset();
            } else if (refs) {
                refs->Read(text, &PickRefTarget<Target>, &value,
                           [](void* slot, ObjectId id) { static_cast<T*>(slot)->SetId(id); });
            }
        } else if constexpr (std::is_enum_v<T>) {
            value = static_cast<T>(DecodeNumber<std::underlying_type_t<T>>(j));
        } else if constexpr (std::is_same_v<T, Vec2>) {
            value = {DecodeNumber<float>(j.at(0)), DecodeNumber<float>(j.at(1))};
        } else if constexpr (std::is_same_v<T, Vec3>) {
            value = {DecodeNumber<float>(j.at(0)), DecodeNumber<float>(j.at(1)),
                     j.size() > 2 ? DecodeNumber<float>(j.at(2)) : 0.0f};
        } else if constexpr (std::is_same_v<T, Color>) {
            value = DecodeColor(j);
        } else if constexpr (std::is_same_v<T, Prefab>) {
            if (!j.is_string()) (void)j.get<std::string>();
            value.path = j.get_ref<const std::string&>();
        } else if constexpr (std::is_arithmetic_v<T>) {
            value = DecodeNumber<T>(j);
        } else if constexpr (std::is_same_v<T, std::string>) {
            // Assigned from the entry's own string: no temporary copy.
            if (!j.is_string()) (void)j.get<std::string>();
            value = j.get_ref<const std::string&>();
        } else {
            value = j.get<T>();
        }
    }

    /// Colours are [r, g, b, a] in 0..1 or "#rrggbb" / "#rrggbbaa".
    static Color DecodeColor(const Json& j);

    /// Reading: the entry's member named `name`, or null (also when the entry is not an object).
    const Json* Member(const char* name) const;

private:
    Mode mode;
    Json& json;
    RefCodec* refs;
};

/// Writes a record's fields as one JSON object (declaration order).
template <class T>
Json ToJson(const T& record, RefCodec* refs = nullptr) {
    Json j = Json::object();
    FieldVisitor v(FieldVisitor::Mode::Write, j, refs);
    const_cast<T&>(record).Fields(v);
    return j;
}

/// Overwrites a record in place from a JSON object. Throws on a value of the wrong type.
template <class T>
void FromJsonInPlace(const Json& j, T& record, RefCodec* refs = nullptr) {
    if (!j.is_object()) throw std::runtime_error("JSON value is not an object");
    // Reading never writes to the value: no copy (a copy of outside JSON recurses).
    FieldVisitor v(FieldVisitor::Mode::Read, const_cast<Json&>(j), refs);
    record.Fields(v);
}

}  // namespace Engine
