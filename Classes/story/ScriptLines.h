#pragma once
// A numbered list read from a script (a chapter's lines, the event table, a menu's entries):
// every text in one buffer, each followed by a NUL, so a list of thousands of lines costs two
// allocations instead of one a line, and letting it go two frees.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class ScriptLines {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const ScriptLines* list, size_t at) : list_(list), at_(at) {}
        std::string_view operator*() const { return (*list_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++at_;
            return was;
        }
        difference_type operator-(const const_iterator& other) const {
            return static_cast<difference_type>(at_) - static_cast<difference_type>(other.at_);
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        const ScriptLines* list_ = nullptr;
        size_t at_ = 0;
    };

    ScriptLines() = default;
    ScriptLines(std::initializer_list<std::string_view> lines);

    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    // Valid until the list changes; the byte past the view is a NUL.
    std::string_view operator[](size_t i) const {
        const size_t end = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
        return {text_.data() + starts_[i], end - starts_[i] - 1};
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void reserve(size_t lines, size_t bytes);
    void push_back(std::string_view line);
    void clear();
    // Each line as its own string, for code that keeps lines past the list.
    std::vector<std::string> strings() const;

    bool operator==(const ScriptLines& other) const = default;

private:
    std::string text_;
    std::vector<size_t> starts_;
};
