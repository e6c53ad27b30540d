#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace quillon::rtf {

// The RTF writer's output: a string filled through a cursor. The writer appends a few bytes at a
// time, millions of times; here that is a copy and an add, and the string's own size and
// terminating zero are set once, when the text is taken.
class RtfOutput {
public:
    // Room for `size` bytes before the string grows again.
    void reserve(std::size_t size) { text_.resize(std::max(size, used_)); }

    void append(const char* data, std::size_t size) {
        if (size > text_.size() - used_) {
            grow(size);
        }
        if (size != 0) {
            std::memcpy(text_.data() + used_, data, size);
            used_ += size;
        }
    }
    void append(std::string_view text) { append(text.data(), text.size()); }

    RtfOutput& operator+=(std::string_view text) {
        append(text);
        return *this;
    }
    RtfOutput& operator+=(char c) {
        if (used_ == text_.size()) {
            grow(1);
        }
        text_[used_++] = c;
        return *this;
    }

    // Room for `size` bytes at the end, to be written in place: the caller writes there and
    // hands the end of what it wrote to commit(). Cheaper than a copy from a buffer of its own,
    // whose bytes the processor would have to read back just after writing them.
    char* room(std::size_t size) {
        if (size > text_.size() - used_) {
            grow(size);
        }
        return text_.data() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - text_.data()); }

    std::size_t size() const { return used_; }

    std::string take() {
        text_.resize(used_);
        return std::move(text_);
    }

private:
    void grow(std::size_t size) { text_.resize(std::max(text_.size() * 2, used_ + size)); }

    std::string text_;
    std::size_t used_ = 0;
};

} // namespace quillon::rtf
