#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/net/network_client.h"
#include "platform/net/wire.h"

namespace platform::net {

namespace detail {

// How one argument type of a remote call travels: ints (int32), bytes (uint8), enumerations (as
// their int32 values), floats, bools, texts, byte arrays and room members (actor numbers).
template <class T>
struct CallArg;

template <>
struct CallArg<bool> {
    static constexpr const char* NAME = "bool";
    static wire::Value To(bool v) { return v; }
    static bool From(const wire::Value& v, const NetworkClient&, bool& out) {
        const bool* b = std::get_if<bool>(&v);
        if (b) out = *b;
        return b != nullptr;
    }
};

template <class I, const char* Name>
struct IntArg {
    static constexpr const char* NAME = Name;
    static wire::Value To(I v) { return static_cast<int64_t>(v); }
    static bool From(const wire::Value& v, const NetworkClient&, I& out) {
        const int64_t* i = std::get_if<int64_t>(&v);
        if (!i || *i < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
            *i > static_cast<int64_t>(std::numeric_limits<I>::max())) {
            return false;
        }
        out = static_cast<I>(*i);
        return true;
    }
};
inline constexpr char INT_NAME[] = "int";
inline constexpr char BYTE_NAME[] = "byte";
template <>
struct CallArg<int32_t> : IntArg<int32_t, INT_NAME> {};
template <>
struct CallArg<uint8_t> : IntArg<uint8_t, BYTE_NAME> {};

template <class E>
requires std::is_enum_v<E>
struct CallArg<E> {
    static constexpr const char* NAME = "enumeration";
    static wire::Value To(E v) { return static_cast<int64_t>(static_cast<int32_t>(v)); }
    static bool From(const wire::Value& v, const NetworkClient& c, E& out) {
        int32_t i = 0;
        if (!CallArg<int32_t>::From(v, c, i)) return false;
        out = static_cast<E>(i);
        return true;
    }
};

template <class F, const char* Name>
struct FloatArg {
    static constexpr const char* NAME = Name;
    static wire::Value To(F v) { return static_cast<double>(v); }
    static bool From(const wire::Value& v, const NetworkClient&, F& out) {
        const double* d = std::get_if<double>(&v);
        if (d) out = static_cast<F>(*d);
        return d != nullptr;
    }
};
inline constexpr char FLOAT_NAME[] = "float";
template <>
struct CallArg<float> : FloatArg<float, FLOAT_NAME> {};
template <>
struct CallArg<double> : FloatArg<double, FLOAT_NAME> {};

template <>
struct CallArg<std::string> {
    static constexpr const char* NAME = "text";
    static wire::Value To(const std::string& v) { return v; }
    static bool From(const wire::Value& v, const NetworkClient&, std::string& out) {
        const std::string* s = std::get_if<std::string>(&v);
        if (s) out = *s;
        return s != nullptr;
    }
};

template <>
struct CallArg<wire::Bytes> {
    static constexpr const char* NAME = "bytes";
    static wire::Value To(const wire::Bytes& v) { return v; }
    static bool From(const wire::Value& v, const NetworkClient&, wire::Bytes& out) {
        const wire::Bytes* b = std::get_if<wire::Bytes>(&v);
        if (b) out = *b;
        return b != nullptr;
    }
};

template <>
struct CallArg<RoomMember> {
    static constexpr const char* NAME = "member";
    static wire::Value To(const RoomMember& v) { return wire::MemberRef{v.actorNumber}; }
    static bool From(const wire::Value& v, const NetworkClient& c, RoomMember& out) {
        const wire::MemberRef* m = std::get_if<wire::MemberRef>(&v);
        if (m) out = c.MemberByActor(m->actorNumber);
        return m != nullptr;
    }
};

template <class T>
wire::Value ToValue(const T& v) {
    if constexpr (std::is_convertible_v<const T&, std::string> && !std::is_same_v<T, bool>) {
        return CallArg<std::string>::To(std::string(v));
    } else {
        return CallArg<std::decay_t<T>>::To(v);
    }
}

template <class... A>
struct FirstIsCallInfo : std::false_type {};
template <class F, class... R>
struct FirstIsCallInfo<F, R...> : std::is_same<std::decay_t<F>, CallInfo> {};

template <class... A>
std::string Signature() {
    std::string s;
    ((s += (s.empty() ? "" : ", "), s += CallArg<std::decay_t<A>>::NAME), ...);
    return "(" + s + ")";
}

}  // namespace detail

// A behaviour's door to the room: named remote calls with typed arguments, sent to the other
// members' copies of this view (same viewID on every device) and handled by the handlers
// registered here. Register handlers in Awake so that calls arriving right after a scene load
// find them.
class NetworkView : public Behaviour {
  public:
    // The number that pairs this view with its copies on the other devices; set by the scene.
    int viewID = 0;

    // Registers a handler by name: a callable taking the call's arguments, optionally preceded
    // by a const CallInfo& (who sent it). A call whose arguments do not fit is logged and dropped.
    template <class F>
    void Register(const std::string& name, F handler) {
        RegisterFunction(name, std::function(std::move(handler)));
    }
    bool HasHandler(const std::string& name) const { return handlers_.count(name) > 0; }

    // Sends a call to a target (all, others, master), not buffered, direct.
    template <class... A>
    bool Call(const std::string& name, Target target, const A&... args) {
        return Call(name, CallOptions{target}, args...);
    }
    // Sends a call with full options (buffering, via the server, one member).
    template <class... A>
    bool Call(const std::string& name, const CallOptions& options, const A&... args) {
        return client().SendCall(*this, name, options, {detail::ToValue(args)...});
    }
    // Sends a call to one member.
    template <class... A>
    bool CallTo(const std::string& name, const RoomMember& member, const A&... args) {
        CallOptions o;
        o.target = Target::Member;
        o.targetActor = member.actorNumber;
        return Call(name, o, args...);
    }

    // Runs a call that has arrived (or that this device sent to itself).
    void Deliver(const std::string& name, const std::vector<wire::Value>& args,
                 const CallInfo& info);

  protected:
    void OnAttach() override;
    void OnDetach() override;

  private:
    struct Handler {
        std::string signature;
        std::function<bool(const std::vector<wire::Value>&, const CallInfo&, std::string&)> invoke;
    };

    NetworkClient& client() const;
    void Add(const std::string& name, Handler handler);

    template <class... A>
    void RegisterFunction(const std::string& name, std::function<void(A...)> fn) {
        using Args = std::tuple<std::decay_t<A>...>;
        if constexpr (detail::FirstIsCallInfo<A...>::value) {
            RegisterWithInfo(name, std::move(fn), std::make_index_sequence<sizeof...(A) - 1>{},
                             static_cast<Args*>(nullptr));
        } else {
            Handler h;
            h.signature = detail::Signature<A...>();
            h.invoke = [this, fn = std::move(fn)](const std::vector<wire::Value>& v,
                                                  const CallInfo&, std::string& error) {
                Args values;
                if (!Convert(v, values, std::index_sequence_for<A...>{}, error)) return false;
                std::apply(fn, std::move(values));
                return true;
            };
            Add(name, std::move(h));
        }
    }

    template <class F, size_t... I, class Info, class... Rest>
    void RegisterWithInfo(const std::string& name, F fn, std::index_sequence<I...>,
                          std::tuple<Info, Rest...>*) {
        Handler h;
        h.signature = detail::Signature<Rest...>();
        h.invoke = [this, fn = std::move(fn)](const std::vector<wire::Value>& v,
                                              const CallInfo& info, std::string& error) {
            std::tuple<Rest...> values;
            if (!Convert(v, values, std::index_sequence<I...>{}, error)) return false;
            fn(info, std::move(std::get<I>(values))...);
            return true;
        };
        Add(name, std::move(h));
    }

    template <class Tuple, size_t... I>
    bool Convert(const std::vector<wire::Value>& v, Tuple& out, std::index_sequence<I...>,
                 std::string& error) const {
        if (v.size() != sizeof...(I)) {
            error = std::to_string(v.size()) + " arguments";
            return false;
        }
        const NetworkClient& c = client();
        size_t bad = 0;
        bool ok = true;
        ((ok = ok &&
               (detail::CallArg<std::tuple_element_t<I, Tuple>>::From(v[I], c, std::get<I>(out)) ||
                (bad = I + 1, false))),
         ...);
        if (!ok) error = "argument " + std::to_string(bad) + " of another type";
        return ok;
    }

    std::map<std::string, Handler> handlers_;
};

}  // namespace platform::net
