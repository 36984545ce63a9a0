/*
 * Splits comma-separated text into rows of fields and finds columns by name. The quoting rules
 * live in ReadRow, a template that runs over a stream or over LineSource, which makes one line
 * look like a stream. The overload that fills an existing row splits text without quotes, line
 * ends or high bytes directly and hands the rest to ReadRow, so both ways must give the same
 * fields.
 */
#include "exchange/CsvRows.h"

#include <cctype>

namespace {

bool IsTrimmed(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c >= 0x80;
}

std::string Lowered(std::string s)
{
    TrimString(s);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

std::string& TrimString(std::string& s)
{
    size_t end = s.size();
    while (end > 0 && IsTrimmed(static_cast<unsigned char>(s[end - 1])))
        --end;
    s.erase(end);
    size_t start = 0;
    while (start < s.size() && IsTrimmed(static_cast<unsigned char>(s[start])))
        ++start;
    s.erase(0, start);
    return s;
}

namespace {

template <class Source>
std::vector<std::string> ReadRow(Source& in)
{
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    while (in.good()) {
        const int c = in.get();
        // End of input is -1, which becomes 0xFF here, so it ends an unquoted row just as a line
        // end does; a byte 0xFF does the same.
        const unsigned char low = static_cast<unsigned char>(c);
        if (!quoted) {
            if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                row.push_back(field);
                field.clear();
            } else if (c == '\r' || c == '\n' || low == 0xFF) {
                // Takes the LF of a CR LF pair. On a stream this peek also marks the end of input,
                // so a closing line end yields no extra empty row.
                if (in.peek() == '\n')
                    in.get();
                row.push_back(field);
                return row;
            } else if (low < 0x80) {
                field += static_cast<char>(c);
            }
        } else {
            if (c == '"') {
                // Two quotes inside quotes give one: "a""b" reads as a"b.
                if (in.peek() == '"') {
                    in.get();
                    field += '"';
                } else {
                    quoted = false;
                }
            } else if (low < 0x80) {
                field += static_cast<char>(c);
            }
        }
    }
    // Reached when the input had already ended or ends inside quotes; the open field is kept
    // unless it is empty.
    if (!field.empty())
        row.push_back(field);
    return row;
}

// One line as a stream that ends in a line end.
class LineSource
{
public:
    explicit LineSource(std::string_view line) : m_line(line) {}
    // The position just past the text is still good and reads as a line end, so "a," gives "a" and
    // an empty field.
    bool good() const { return m_pos <= m_line.size(); }
    int get()
    {
        const int c = peek();
        ++m_pos;
        return c;
    }
    int peek() const
    {
        if (m_pos < m_line.size())
            return static_cast<unsigned char>(m_line[m_pos]);
        return m_pos == m_line.size() ? '\n' : std::char_traits<char>::eof();
    }

private:
    std::string_view m_line;
    size_t m_pos = 0;
};

} // namespace

std::vector<std::string> ReadCsvRow(std::istream& in)
{
    return ReadRow(in);
}

std::vector<std::string> ReadCsvRow(std::string_view line)
{
    std::vector<std::string> row;
    ReadCsvRow(line, row);
    return row;
}

// line must not point into row's strings, as they are overwritten while it is still being read.
void ReadCsvRow(std::string_view line, std::vector<std::string>& row)
{
    // A line without quotes, line ends or high bytes is its commas' fields.
    bool plain = true;
    for (const char c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\r' || c == '\n' || u >= 0x80) {
            plain = false;
            break;
        }
    }
    if (!plain) {
        LineSource in(line);
        row = ReadRow(in);
        return;
    }
    size_t n = 0;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        const std::string_view field =
            line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (n < row.size())
            row[n].assign(field.data(), field.size());
        else
            row.emplace_back(field);
        ++n;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // Drops fields left over from a longer earlier row.
    row.resize(n);
}

int FindCsvColumn(const std::string& name, const std::vector<std::string>& columns)
{
    const std::string wanted = Lowered(name);
    for (size_t i = 0; i < columns.size(); ++i)
        if (Lowered(columns[i]) == wanted)
            return static_cast<int>(i);
    return -1;
}
