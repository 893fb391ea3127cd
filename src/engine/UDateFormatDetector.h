// The date-layout detector: an ordered table of layouts, each with the regular expression that
// recognises it, compiled once per process and matched against upper-cased values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

namespace corvantis {

inline constexpr std::string_view kCannotDetect = "Cannot Detect";
inline constexpr std::string_view kCannotDetectUpper = "CANNOT DETECT";
inline constexpr std::string_view kIsoDateLayout = "ISODate";
inline constexpr std::string_view kExcelTimeLayout = "Excel Time";
inline constexpr std::string_view kExcelDateLayout = "Excel Date";
inline constexpr std::string_view kExcelDateTimeLayout = "Excel DateTime";

// The role of one capture group when a value is taken apart.
enum class TDatePiece : std::uint8_t {
    Year4, Year2, Century, Month, MonthName, Day, Hour, Minute, Second, Fraction, AmPm, ZoneHour, ZoneMinute,
    Unused
};

// One regular-expression group of the piece table and the name it goes by.
struct TDatePieceEntry {
    std::string_view group;
    std::string_view name;
};
extern const TDatePieceEntry kDatePieceTable[14];

struct TDateLayout {
    std::string layout;
    std::string expression;
    std::vector<TDatePiece> pieces;   // one per capture group, in order
};

struct TPcre2CodeFree {
    void operator()(pcre2_real_code_8* code) const noexcept;
};
struct TPcre2MatchDataFree {
    void operator()(pcre2_real_match_data_8* data) const noexcept;
};
using TPcre2CodePtr = std::unique_ptr<pcre2_real_code_8, TPcre2CodeFree>;
using TPcre2MatchDataPtr = std::unique_ptr<pcre2_real_match_data_8, TPcre2MatchDataFree>;

// Compiles with UTF and Unicode properties (and JIT where available); a bad pattern is a
// programming error and raises std::logic_error.
TPcre2CodePtr CompileDateExpression(std::string_view pattern);

// The process-wide layout table, compiled on first use. New layouts go at the end only: the
// format choice list shows the table in this order.
class TDateLayoutTable {
public:
    static const TDateLayoutTable& Instance();

    int Count() const { return static_cast<int>(m_layouts.size()); }
    const TDateLayout& At(int index) const { return m_layouts[static_cast<std::size_t>(index)]; }
    const pcre2_real_code_8* Code(int index) const { return m_codes[static_cast<std::size_t>(index)].get(); }
    // Index of a layout name (exact), -1 when it is none.
    int IndexOf(std::string_view layout) const;

private:
    TDateLayoutTable();
    std::vector<TDateLayout> m_layouts;
    std::vector<TPcre2CodePtr> m_codes;
};

// Builds the expression and the group roles of a layout written in the layout syntax.
TDateLayout BuildDateLayout(std::string_view layout);

// Trimmed, upper-cased (ASCII letters), then stripped of one pair of enclosing double quotes and
// then of one pair of enclosing single quotes. The result views into buffer.
std::string_view PrepareDateSubject(std::string_view value, std::string& buffer);

class TDateFormatDetector {
public:
    TDateFormatDetector();

    // The layout of the first table entry matching the value, else "Cannot Detect".
    std::string DetectFormatOfValue(std::string_view value);
    // Index of that entry, -1 when none matches.
    int DetectLayoutIndex(std::string_view value);

    // Matches a prepared subject against entry index; the groups stay readable until the next match.
    bool Match(int index, std::string_view subject);
    // Text of capture group n (1-based) of the last successful match; empty when it did not take part.
    std::string_view Group(int n) const;
    // Matches any compiled expression with the detector's match data; MatchStart/MatchEnd give
    // the offsets of the whole match.
    bool MatchCode(const pcre2_real_code_8* code, std::string_view subject);
    std::size_t MatchStart() const;
    std::size_t MatchEnd() const;

private:
    int Run(const pcre2_real_code_8* code, std::string_view subject, std::uint32_t options);

    const TDateLayoutTable& m_table;
    TPcre2MatchDataPtr m_matchData;
    std::string m_buffer;
    std::string_view m_subject;
    int m_groupCount = 0;
};

}  // namespace corvantis
