#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// Records kept outside the process (the shared room directory, tickets for other machines) as a
// run of fields, each its length in decimal, a colon and its bytes: any byte may appear in a
// field, and reading one back never trusts a length beyond what is there.
class FieldWriter {
  public:
    FieldWriter& Add(std::string_view s) {
        out_ += std::to_string(s.size());
        out_ += ':';
        out_ += s;
        return *this;
    }
    FieldWriter& Add(int64_t v) { return Add(std::string_view(std::to_string(v))); }
    FieldWriter& Add(uint64_t v) { return Add(std::string_view(std::to_string(v))); }
    FieldWriter& Add(int v) { return Add(static_cast<int64_t>(v)); }
    FieldWriter& Add(bool v) { return Add(static_cast<int64_t>(v ? 1 : 0)); }
    const std::string& text() const { return out_; }

  private:
    std::string out_;
};

class FieldReader {
  public:
    explicit FieldReader(std::string_view in) : in_(in) {}
    // The next field, at most maxBytes long; false (and the reader spent) when there is none.
    bool Next(std::string& out, size_t maxBytes = 4096) {
        std::string_view v;
        if (!NextView(v, maxBytes)) return false;
        out.assign(v);
        return true;
    }
    // The next field as a number within [lo, hi].
    bool Next(int64_t& out, int64_t lo, int64_t hi) {
        std::string_view v;
        if (!NextView(v, 24)) return false;
        int64_t n = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (ec != std::errc{} || end != v.data() + v.size() || n < lo || n > hi) return Fail();
        out = n;
        return true;
    }
    bool Next(uint64_t& out) {
        std::string_view v;
        if (!NextView(v, 24)) return false;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
        if (ec != std::errc{} || end != v.data() + v.size()) return Fail();
        return true;
    }
    bool Next(int& out, int lo, int hi) {
        int64_t n = 0;
        if (!Next(n, lo, hi)) return false;
        out = static_cast<int>(n);
        return true;
    }
    bool Next(bool& out) {
        int64_t n = 0;
        if (!Next(n, 0, 1)) return false;
        out = n == 1;
        return true;
    }
    bool ok() const { return ok_; }
    bool AtEnd() const { return ok_ && in_.empty(); }

  private:
    bool Fail() {
        ok_ = false;
        in_ = {};
        return false;
    }
    bool NextView(std::string_view& out, size_t maxBytes) {
        if (!ok_) return false;
        const size_t colon = in_.find(':');
        if (colon == std::string_view::npos || colon == 0 || colon > 10) return Fail();
        size_t n = 0;
        auto [end, ec] = std::from_chars(in_.data(), in_.data() + colon, n);
        if (ec != std::errc{} || end != in_.data() + colon || n > maxBytes ||
            n > in_.size() - colon - 1)
            return Fail();
        out = in_.substr(colon + 1, n);
        in_.remove_prefix(colon + 1 + n);
        return true;
    }
    std::string_view in_;
    bool ok_ = true;
};

}  // namespace server
