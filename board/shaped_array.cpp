// The fatal reports of shaped arrays, naming the access and the array's shape.
#include "board/shaped_array.h"

#include <string>

namespace array_fault {

namespace {

// Joins each index in brackets with no separator, so {2, 3} gives "[2][3]" and an empty list gives
// an empty string.
std::string bracketed(std::initializer_list<std::int32_t> indices) {
    std::string text;
    for (std::int32_t index : indices) {
        text += '[';
        text += std::to_string(index);
        text += ']';
    }
    return text;
}

}  // namespace

// A one-dimensional array is reported by its length, and more dimensions by their sizes joined
// with " x ", so at(6, 1) on a 5 × 5 grid reports "array index [6][1] out of range for array of
// size 5 x 5".
void badIndex(std::initializer_list<std::int32_t> indices, const std::vector<std::int32_t>& sizes) {
    std::string message = "array index ";
    message += bracketed(indices);
    if (sizes.size() == 1) {
        message += " out of range for array of length ";
        message += std::to_string(sizes[0]);
    } else {
        message += " out of range for array of size ";
        for (std::size_t d = 0; d < sizes.size(); ++d) {
            message += d == 0 ? "" : " x ";
            message += std::to_string(sizes[d]);
        }
    }
    fatalError(message);
}

// The access text is put straight before the brackets with no space added, so a caller ends a word
// with its own space, as insertAt's "insert at " does, while offsetOf passes an empty string.
void badDimensions(const char* access, std::initializer_list<std::int32_t> indices,
                   std::int32_t wanted, std::int32_t actual) {
    std::string message = "array access ";
    message += access;
    message += bracketed(indices);
    message += " needs ";
    message += std::to_string(wanted);
    message += " dimension(s), the array has ";
    message += std::to_string(actual);
    fatalError(message);
}

// Reports the position with the current length; insertAt accepts positions 1 to length + 1, so 7
// on a length of 5 lands here.
void badInsertPosition(std::int32_t position, std::int32_t length) {
    std::string message = "insert position ";
    message += bracketed({position});
    message += " out of range for array of length ";
    message += std::to_string(length);
    fatalError(message);
}

void badDimension(std::int32_t dimension, std::int32_t dimensionCount) {
    std::string message = "array dimension ";
    message += std::to_string(dimension);
    message += " requested of an array of ";
    message += std::to_string(dimensionCount);
    message += " dimension(s)";
    fatalError(message);
}

void badElement(std::int32_t k, std::int32_t elementCount) {
    std::string message = "array element ";
    message += std::to_string(k);
    message += " out of range for array of ";
    message += std::to_string(elementCount);
    message += " element(s)";
    fatalError(message);
}

void negativeSize(std::int32_t size) {
    std::string message = "array size ";
    message += std::to_string(size);
    message += " is negative";
    fatalError(message);
}

// Reached when growing the storage throws bad_alloc or length_error.
void outOfMemory() {
    fatalError("out of memory: array storage cannot be obtained");
}

}  // namespace array_fault
