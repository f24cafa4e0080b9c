#pragma once

#include <optional>
#include <utility>

namespace KorvoAPI {

// The result of a portal request: whether it succeeded (by the rule of its request type) and the
// record read from the answer, if any. Built once and never changed.
template <class T>
class JsResponse {
  public:
    JsResponse(bool isSuccess, std::optional<T> data)
        : isSuccess_(isSuccess), data_(std::move(data)) {}

    // The request succeeded.
    bool IsSuccess() const { return isSuccess_; }
    // The record read from the answer; none when there is none.
    const std::optional<T>& Data() const { return data_; }

  private:
    bool isSuccess_;
    std::optional<T> data_;
};

// The sponsor query's result: its data is a plain flag, false when there is none.
template <>
class JsResponse<bool> {
  public:
    JsResponse(bool isSuccess, bool data) : isSuccess_(isSuccess), data_(data) {}

    // The request succeeded.
    bool IsSuccess() const { return isSuccess_; }
    // The flag read from the answer.
    bool Data() const { return data_; }

  private:
    bool isSuccess_;
    bool data_;
};

}  // namespace KorvoAPI
