#pragma once

#include "core/text/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace quillon::rtf {

// The text of the paragraph being read. The reader adds a few bytes at a time, millions of times
// a document: a piece of up to `padding` bytes whose source may be read that far is copied as one
// block of that size, with no call and no branch on its length, so room for a block is kept past
// the end.
class TextBuffer {
public:
    static constexpr std::size_t padding = 16;

    std::size_t size() const { return size_; }
    std::string_view view() const { return std::string_view(data_.get(), size_); }
    void clear() { size_ = 0; }

    // Adds `text`, whose memory may be read `padding` bytes from its start.
    void appendPadded(const char* text, std::size_t length) {
        if (length > padding) {
            append(text, length);
            return;
        }
        makeRoom(length);
        std::memcpy(data_.get() + size_, text, padding);
        size_ += length;
    }

    void append(const char* text, std::size_t length) {
        makeRoom(length);
        std::memcpy(data_.get() + size_, text, length);
        size_ += length;
    }
    void append(std::string_view text) { append(text.data(), text.size()); }

    // Adds a character, encoded in place: bytes just stored and then read back as one block would
    // wait for the stores. Returns its length.
    std::size_t appendCharacter(char32_t character) {
        makeRoom(4);
        const std::size_t length = encodeUtf8(character, data_.get() + size_);
        size_ += length;
        return length;
    }

private:
    // Room for `length` more bytes and a block past them.
    void makeRoom(std::size_t length) {
        if (capacity_ - size_ >= length + padding) {
            return;
        }
        const std::size_t capacity = std::max(2 * capacity_, size_ + length + padding + 256);
        std::unique_ptr<char[]> data(new char[capacity]);
        if (size_ != 0) {
            std::memcpy(data.get(), data_.get(), size_);
        }
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace quillon::rtf
