#pragma once

#include <string_view>

// Calls line(text, next) for each line of a file's bytes: text without its
// "\n" (a "\r" before it kept), next the offset just past it.
template <class Line>
void ForEachLine(std::string_view all, Line&& line)
{
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        const size_t next = end == std::string_view::npos ? all.size() : end + 1;
        if (end == std::string_view::npos)
            end = all.size();
        line(all.substr(start, end - start), next);
        start = next;
    }
}
