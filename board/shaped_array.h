// Arrays that carry their shape: a dimension count, one size per dimension, and the elements with
// the first index varying slowest. Indices count from 1 and every access is checked; a bad access
// or storage that cannot be obtained ends the program with a fatal report. One-dimensional arrays
// can lose or gain an element at any position.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <vector>

#include "shell/fatal.h"

// The fatal reports of bad accesses, out of line so that the checked accessors stay small.
namespace array_fault {
[[noreturn]] void badIndex(std::initializer_list<std::int32_t> indices,
                           const std::vector<std::int32_t>& sizes);
[[noreturn]] void badDimensions(const char* access, std::initializer_list<std::int32_t> indices,
                                std::int32_t wanted, std::int32_t actual);
[[noreturn]] void badInsertPosition(std::int32_t position, std::int32_t length);
[[noreturn]] void badDimension(std::int32_t dimension, std::int32_t dimensionCount);
[[noreturn]] void badElement(std::int32_t k, std::int32_t elementCount);
[[noreturn]] void negativeSize(std::int32_t size);
[[noreturn]] void outOfMemory();
}  // namespace array_fault

template <typename Element>
class ShapedArray {
public:
    // A one-dimensional array of `length` default elements.
    explicit ShapedArray(std::int32_t length) : sizes_{length} { allocate(); }
    // A two-dimensional array, `columns` × `rows`.
    ShapedArray(std::int32_t columns, std::int32_t rows) : sizes_{columns, rows} { allocate(); }

    std::int32_t dimensionCount() const { return static_cast<std::int32_t>(sizes_.size()); }
    std::int32_t size(std::int32_t dimension) const {
        if (dimension < 1 || dimension > dimensionCount()) {
            array_fault::badDimension(dimension, dimensionCount());
        }
        return sizes_[static_cast<std::size_t>(dimension - 1)];
    }
    std::int32_t elementCount() const { return static_cast<std::int32_t>(elements_.size()); }
    // The length of a one-dimensional array.
    std::int32_t length() const { return size(1); }
    // The k-th element of the block in storage order, 1-based, whatever the shape.
    const Element& element(std::int32_t k) const {
        if (k < 1 || k > elementCount()) {
            array_fault::badElement(k, elementCount());
        }
        return elements_[static_cast<std::size_t>(k - 1)];
    }

    Element& at(std::int32_t i) { return elements_[offsetOf(i)]; }
    const Element& at(std::int32_t i) const { return elements_[offsetOf(i)]; }
    Element& at(std::int32_t x, std::int32_t y) { return elements_[offsetOf(x, y)]; }
    const Element& at(std::int32_t x, std::int32_t y) const { return elements_[offsetOf(x, y)]; }

    // Deletes the element at position i; those behind it move one forward.
    void removeAt(std::int32_t i) {
        std::size_t offset = offsetOf(i);
        elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(offset));
        sizes_[0] -= 1;
    }
    // Puts a new element before position i (length + 1 appends); those from i on move back.
    void insertAt(std::int32_t i, const Element& value) {
        if (sizes_.size() != 1) {
            array_fault::badDimensions("insert at ", {i}, 1, dimensionCount());
        }
        if (i < 1 || i > sizes_[0] + 1) {
            array_fault::badInsertPosition(i, sizes_[0]);
        }
        grow([&] { elements_.insert(elements_.begin() + (i - 1), value); });
        sizes_[0] += 1;
    }
    void insertFront(const Element& value) { insertAt(1, value); }

    friend bool operator==(const ShapedArray&, const ShapedArray&) = default;

private:
    void allocate() {
        std::int64_t count = 1;
        for (std::int32_t s : sizes_) {
            if (s < 0) {
                array_fault::negativeSize(s);
            }
            count *= s;
        }
        grow([&] { elements_.resize(static_cast<std::size_t>(count)); });
    }
    template <typename Change>
    void grow(Change change) {
        try {
            change();
        } catch (const std::bad_alloc&) {
            array_fault::outOfMemory();
        } catch (const std::length_error&) {
            array_fault::outOfMemory();
        }
    }
    std::size_t offsetOf(std::int32_t i) const {
        if (sizes_.size() != 1) {
            array_fault::badDimensions("", {i}, 1, dimensionCount());
        }
        if (i < 1 || i > sizes_[0]) {
            array_fault::badIndex({i}, sizes_);
        }
        return static_cast<std::size_t>(i - 1);
    }
    std::size_t offsetOf(std::int32_t x, std::int32_t y) const {
        if (sizes_.size() != 2) {
            array_fault::badDimensions("", {x, y}, 2, dimensionCount());
        }
        if (x < 1 || x > sizes_[0] || y < 1 || y > sizes_[1]) {
            array_fault::badIndex({x, y}, sizes_);
        }
        return static_cast<std::size_t>(x - 1) * static_cast<std::size_t>(sizes_[1]) +
               static_cast<std::size_t>(y - 1);
    }

    std::vector<std::int32_t> sizes_;
    std::vector<Element> elements_;
};
