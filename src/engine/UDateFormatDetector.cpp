/*
 * Turns the layout names of kLayouts into anchored PCRE2 expressions, each with one recorded role
 * per capture group. It compiles them once into a process-wide table and finds the first layout
 * that a value matches. BuildDateLayout takes a hand-written expression from the special list, or
 * lets TLayoutBuilder translate the name token by token. The table constructor builds and compiles
 * every entry in kLayouts order, so one index serves both the layout and its compiled code. A
 * detector prepares the value (trimmed, upper-cased, unquoted), runs the expressions in table
 * order and keeps its match data, so Group, MatchStart and MatchEnd can read the last successful
 * match.
 */
#include "engine/UDateFormatDetector.h"

// PCRE2 needs the code unit width before its header; 8 selects the byte API, whose types the
// pcre2_real_code_8 declarations name.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace corvantis {

// Each entry is a single capture group. The two-digit variants drop the optional leading zero:
// DAY_REG takes 1..31 as "7" or "07", while DAY_2_REG takes only "01".."31", for compact layouts.
const TDatePieceEntry kDatePieceTable[14] = {
    {R"((\d{4}))", "YEAR_4_REG"},
    {R"((\d{2}))", "YEAR_2_REG"},
    {R"((1[0-2]|0?[1-9]))", "MONTH_D_REG"},
    {R"((1[0-2]|0[1-9]))", "MONTH_D_2_REG"},
    {R"(([^\d\s\-\\]*))", "MONTH_W_REG"},
    {R"(([12][0-9]|3[01]|0?[1-9]))", "DAY_REG"},
    {R"(([12][0-9]|3[01]|0[1-9]))", "DAY_2_REG"},
    {R"((2[0-4]|1[0-9]|0?[0-9]))", "HOUR_REG"},
    {R"(([0-5]?[0-9]))", "MINUTE_REG"},
    {R"((0?[0-9]|[1-5][0-9]))", "SECOND_REG"},
    {R"((\d{3}))", "F3_REG"},
    {R"((\d{6}))", "F6_REG"},
    {R"((\d{7}))", "F7_REG"},
    {R"((\d{9}))", "F9_REG"},
};

namespace {

// The enumerators follow the row order of kDatePieceTable, so Piece(kDay2) yields the DAY_2_REG
// group; reorder the two together.
enum TPieceIndex {
    kYear4, kYear2, kMonthD, kMonthD2, kMonthW, kDay, kDay2, kHour, kMinute, kSecond, kF3, kF6, kF7, kF9
};

std::string_view Piece(TPieceIndex index) { return kDatePieceTable[index].group; }

// The layouts in detection order. The entry for two-digit-year values with a time reads
// "yy-mm-dd hh24:mi" so that its database format agrees with the values it recognises.
constexpr std::string_view kLayouts[] = {
    "dd/mon/yyyy:hh24:mi:ss TZR", "mon dd yyyy hh:miAM", "mm/dd/yyyy", "yyyy.mm.dd", "dd/mm/yyyy", "dd.mm.yyyy",
    "dd-mm-yyyy", "dd mon yyyy", "mon dd, yyyy", "hh24:mi:ss", "mon dd yyyy hh:mi:ss:fffAM", "mm-dd-yyyy",
    "yyyy/mm/dd", "yyyymmdd", "yyyymmddhh24miss", "dd mon yyyy hh24:mi:ss:fff", "hh24:mi:ss:fff", "hh24:mi:ss AM",
    "yyyy-mm-dd hh24:mi:ss", "yyyy-mm-dd hh24:mi", "yyyymmdd hh24:mi:ss", "yyyy-mm-dd hh24:mi:ss.f",
    "yyyy-mm-dd hh24:mi:ss.ff", "yyyy-mm-dd hh24:mi:ss.fff", "yyyy-mm-ddThh24:mi:ss.fff",
    "yyyy.mm.dd hh24:mi:ss.fff", "yyyy mm dd hh24:mi:ss", "mm/dd/yy", "yy.mm.dd", "dd/mm/yy", "dd.mm.yy",
    "dd-mm-yy", "dd mon yy", "mon dd, yy", "mm-dd-yy", "yy/mm/dd", "yymmdd", "yyyymm", "yyyy-mm",
    "mm/dd/yy hh:mi:ss AM", "yyyy-mm-dd", "dd/mm/yyyy hh24:mi:ss", "mm.dd.yyyy hh24.mi.ss", "yyyy/mm/dd hh24:mi",
    "dd/mm/yyyy hh24:mi", "dd-mon-yy", "yyyy/mm/dd AM hh:mi:ss", "yyyy-mm-dd AM hh:mi:ss",
    "yyyy-mm-dd-hh24.mi.ss.ffffff", "yyyy-mm-dd hh24:mi:ss.ffffff", "yyyy-mm-dd hh24:mi:ss.fffffff",
    "yyyy-mm-dd hh24:mi:ss.fffffffff", "yyyy-mm-dd hh24:mi:ss.fffffff TZR", "yyyy-mm-dd hh24:mi:ss.ffffffTZR",
    "dy, dd mon yyyy", "dy, dd mon yyyy hh24:mi:ss TZR", "dy mon dd yyyy hh24:mi:ss GMTTZR",
    "dy mon dd hh24:mi:ss TZR yyyy", "ISODate", "yyyy-mm-dd hh24:mi:ssTZR", "yyyy-mm-dd hh24:mi:ssZ",
    "yyyy-mm-ddThh24:mi:ssZ", "yyyy-mm-ddThh24:mi:ss.fffZ", "yyyy-mm-ddThh24:mi:ss.ffffffZ",
    "yyyy-mm-ddThh24:mi:ss.ffffff", "yyyy-mm-ddThh24:mi:ss", "yyyy-mm-ddThh24:mi:ssTZR",
    "yyyy-mm-ddThh24:mi:ss.fffTZR", "dd.mm.yyyy.", "dd.mm.yyyy. hh24:mi:ss", "dd.mm.yyyy hh24:mi:ss",
    "yyyy/mm/dd hh24:mi:ss", "mm/dd/yy hh24:mi:ss", "yy-mm-dd hh24:mi", "mm/dd/yyyy hh:mi:ss AM",
    "dd/mm/yyyy hh:mi:ss AM", "mm/dd/yy hh:mi AM", "dd/mm/yyyy hh24.mi", "yyyy_mm_dd_hh24:mi:ss",
    "yyyy_mm_dd hh24:mi:ss", "yyyy_mm_dd hh24_mi_ss", "yyyy:mm:dd", "yyyy:mm:dd hh24:mi:ss",
    "yyyy:mm:dd hh24:mi:ssTZR", "yyyy-mm-dd hh24:mi:ss UTC", "Excel Time", "Excel Date", "Excel DateTime",
};
// Fixes the table at 88 layouts; a layout added at the end must raise this count.
static_assert(std::size(kLayouts) == 88);

// pieces must list one role per capture group of expression, in order, because ParseMatched reads
// group i+1 by pieces[i].
struct TSpecialLayout {
    std::string_view layout;
    std::string_view expression;
    std::vector<TDatePiece> pieces;
};

// Layouts whose expression is not built from their name. In the compact yyyymmdd the century
// is its own group, so 19991231 reads as 1999.
const TSpecialLayout* FindSpecialLayout(std::string_view layout)
{
    // These expressions meet an upper-cased subject, so "^ISODATE" accepts ISODate(...) in any
    // letter case and checks only the prefix. The century group accepts only 19 or 20, so 21000101
    // does not match this entry. Excel entries mark their groups Unused because serial values are
    // converted as numbers, not read by role.
    static const TSpecialLayout kSpecial[] = {
        {"yyyymmdd", R"(^(19|20)(\d{2})(1[0-2]|0[1-9])([12][0-9]|3[01]|0[1-9])$)",
         {TDatePiece::Century, TDatePiece::Year2, TDatePiece::Month, TDatePiece::Day}},
        {kIsoDateLayout, "^ISODATE", {}},
        {kExcelTimeLayout, R"(^0\.(\d*)$)", {TDatePiece::Unused}},
        {kExcelDateLayout, R"(^(\d{1,5})$)", {TDatePiece::Unused}},
        {kExcelDateTimeLayout, R"(^(\d{1,5})\.(\d*)$)", {TDatePiece::Unused, TDatePiece::Unused}},
    };
    // Linear search by exact, case-sensitive name; the pointer refers to static storage and stays
    // valid for the whole program.
    for (const auto& special : kSpecial) {
        if (special.layout == layout)
            return &special;
    }
    return nullptr;
}

// True when the layout text goes on with a numeric two-letter token; Compact uses this to see a
// field that follows directly, such as the dd in mmdd.
bool IsDigitToken(std::string_view rest)
{
    return rest.starts_with("yy") || rest.starts_with("mm") || rest.starts_with("dd") || rest.starts_with("hh") ||
           rest.starts_with("mi") || rest.starts_with("ss");
}

// Builds expression and roles token by token. Month and day take their two-digit pieces when
// they touch another numeric field without a separator (compact layouts).
class TLayoutBuilder {
public:
    // m_layout is a view, so the layout text must outlive Build.
    explicit TLayoutBuilder(std::string_view layout) : m_layout(layout) { m_result.layout = layout; }

    // Anchors the expression at both ends, so a value must match the whole layout and not just
    // part of it.
    TDateLayout Build()
    {
        m_result.expression = "^";
        while (m_pos < m_layout.size())
            Step();
        m_result.expression += "$";
        return m_result;
    }

private:
    bool At(std::string_view token) const { return m_layout.substr(m_pos).starts_with(token); }

    // Example: in "mm/dd/yyyy" the mm starts the text and is followed by "/", so it is not compact
    // and takes 1..12 with an optional zero. In "yymmdd" the mm follows the numeric yy and the dd
    // follows mm, so both take exactly two digits and "991231" splits as 99|12|31.
    bool Compact(std::size_t tokenLength) const
    {
        const bool afterDigits = m_pos > 0 && m_lastWasNumeric;
        const bool beforeDigits = IsDigitToken(m_layout.substr(m_pos + tokenLength));
        return afterDigits || beforeDigits;
    }

    // Every Add appends exactly one capture group and one role, which keeps pieces aligned with
    // the group numbers; numeric tells the next token whether it touches digits.
    void Add(std::size_t length, std::string_view group, TDatePiece piece, bool numeric = true)
    {
        m_result.expression += group;
        m_result.pieces.push_back(piece);
        m_pos += length;
        m_lastWasNumeric = numeric;
    }

    // Literal text adds no capture group and no role, and it clears the numeric flag so that a
    // following mm or dd is not treated as compact.
    void Literal(std::size_t length, std::string_view text)
    {
        m_result.expression += text;
        m_pos += length;
        m_lastWasNumeric = false;
    }

    // Longer tokens are tested before their prefixes: yyyy before yy and hh24 before hh. Otherwise
    // yyyy would become two yy groups and the 24 would stay as literal digits.
    void Step()
    {
        if (At("yyyy"))
            return Add(4, Piece(kYear4), TDatePiece::Year4);
        if (At("yy"))
            return Add(2, Piece(kYear2), TDatePiece::Year2);
        if (At("mon"))
            return Add(3, Piece(kMonthW), TDatePiece::MonthName, false);
        if (At("mm"))
            return Add(2, Piece(Compact(2) ? kMonthD2 : kMonthD), TDatePiece::Month);
        if (At("mi"))
            return Add(2, Piece(kMinute), TDatePiece::Minute);
        if (At("dd"))
            return Add(2, Piece(Compact(2) ? kDay2 : kDay), TDatePiece::Day);
        // The weekday becomes a non-capturing three-character word, so it takes no role and the
        // group count stays in step with pieces.
        if (At("dy"))
            return Literal(2, R"(\w{3})");
        if (At("hh24"))
            return Add(4, Piece(kHour), TDatePiece::Hour);
        if (At("hh"))
            return Add(2, Piece(kHour), TDatePiece::Hour);
        if (At("ss"))
            return Add(2, Piece(kSecond), TDatePiece::Second);
        // Any f starts a fraction; Fraction consumes the whole run of f letters.
        if (At("f"))
            return Fraction();
        // Only the upper-case AM is a token. Its group accepts any non-digit, non-space word, even
        // an empty one, and ParseMatched hands that word to the translator.
        if (At("AM"))
            return Add(2, R"(([^\d\s]*))", TDatePiece::AmPm, false);
        // TZR expands to an optional sign, a zone hour group, an optional colon and an optional
        // zone minute group, giving two roles for three layout letters. The first Add consumes no
        // letters, so the second consumes all three.
        if (At("TZR")) {
            m_result.expression += R"([+-]?)";
            Add(0, Piece(kHour), TDatePiece::ZoneHour);
            m_result.expression += ":?";
            Add(3, R"(([0-5]?[0-9])?)", TDatePiece::ZoneMinute, false);
            return;
        }
        const char c = m_layout[m_pos];
        // A space in the layout accepts one or more white-space characters in the value.
        if (c == ' ')
            return Literal(1, R"(\s+)");
        if (c == '.')
            return Literal(1, R"(\.)");
        // Any other character is copied into the expression as it stands, so separators such as /,
        // :, - and the T of ISO layouts match themselves; because the subject is upper-cased, a
        // lower-case t in the value matches too.
        Literal(1, std::string_view(&m_layout[m_pos], 1));
    }

    // Examples: "fff" gives the three-digit F3 group, "ff" gives (\d{2}), and the run in "fffAM"
    // stops at the A.
    void Fraction()
    {
        std::size_t length = 0;
        while (m_pos + length < m_layout.size() && m_layout[m_pos + length] == 'f')
            ++length;
        std::string group;
        switch (length) {
        case 3: group = Piece(kF3); break;
        case 6: group = Piece(kF6); break;
        case 7: group = Piece(kF7); break;
        case 9: group = Piece(kF9); break;
        case 1: group = R"((\d))"; break;
        default: group = R"((\d{)" + std::to_string(length) + "})"; break;
        }
        Add(length, group, TDatePiece::Fraction);
    }

    std::string_view m_layout;
    std::size_t m_pos = 0;
    bool m_lastWasNumeric = false;
    TDateLayout m_result;
};

// Bytes up to the space, and DEL, count as blank; because of the unsigned cast, bytes of 0x80 and
// above do not, so UTF-8 letters are never trimmed.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

}  // namespace

// Deleters that let unique_ptr release PCRE2 objects through the library's own free functions.
void TPcre2CodeFree::operator()(pcre2_real_code_8* code) const noexcept { pcre2_code_free(code); }
void TPcre2MatchDataFree::operator()(pcre2_real_match_data_8* data) const noexcept { pcre2_match_data_free(data); }

TPcre2CodePtr CompileDateExpression(std::string_view pattern)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    // The length is passed explicitly, so the pattern needs no terminating zero.
    TPcre2CodePtr code{pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr)};
    if (!code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw std::logic_error("Bad date expression " + std::string(pattern) + ": " +
                               reinterpret_cast<const char*>(message));
    }
    pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);   // without JIT support the interpreter serves
    return code;
}

TDateLayout BuildDateLayout(std::string_view layout)
{
    // Special layouts copy their fixed expression and roles; every other layout is built from its
    // text.
    if (const auto* special = FindSpecialLayout(layout))
        return {std::string(layout), std::string(special->expression), special->pieces};
    return TLayoutBuilder(layout).Build();
}

const TDateLayoutTable& TDateLayoutTable::Instance()
{
    // Built on the first call as a function-local static; if a pattern fails to compile, the
    // exception leaves the static unbuilt and a later call tries again.
    static const TDateLayoutTable table;
    return table;
}

// Layouts and codes are filled in lockstep, so m_codes[i] is the compiled expression of
// m_layouts[i] and the indexes follow kLayouts order.
TDateLayoutTable::TDateLayoutTable()
{
    m_layouts.reserve(std::size(kLayouts));
    m_codes.reserve(std::size(kLayouts));
    for (const auto layout : kLayouts) {
        m_layouts.push_back(BuildDateLayout(layout));
        m_codes.push_back(CompileDateExpression(m_layouts.back().expression));
    }
}

// Linear search in table order, with an exact, case-sensitive comparison.
int TDateLayoutTable::IndexOf(std::string_view layout) const
{
    for (std::size_t i = 0; i < m_layouts.size(); ++i) {
        if (m_layouts[i].layout == layout)
            return static_cast<int>(i);
    }
    return -1;
}

// Example: `  "jan 5 2020"` is trimmed to `"jan 5 2020"`, upper-cased to `"JAN 5 2020"`, and loses
// its double quotes to give `JAN 5 2020`.
std::string_view PrepareDateSubject(std::string_view value, std::string& buffer)
{
    while (!value.empty() && IsBlankOrControl(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && IsBlankOrControl(value.back()))
        value.remove_suffix(1);
    // A copy is needed because upper-casing changes the text; the returned view becomes invalid
    // when buffer is next assigned.
    buffer.assign(value);
    for (char& c : buffer) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    std::string_view subject = buffer;
    // Double quotes are tested first, so a value in single quotes inside double quotes loses both
    // pairs.
    for (const char quote : {'"', '\''}) {
        if (subject.size() >= 2 && subject.front() == quote && subject.back() == quote)
            subject = subject.substr(1, subject.size() - 2);
    }
    return subject;
}

// 32 is the number of offset pairs in the match data; if a match had more groups, pcre2_match
// would return 0, which Run treats as a failed match.
TDateFormatDetector::TDateFormatDetector()
    : m_table(TDateLayoutTable::Instance()), m_matchData(pcre2_match_data_create(32, nullptr))
{
    if (!m_matchData)
        throw std::bad_alloc();
}

std::string TDateFormatDetector::DetectFormatOfValue(std::string_view value)
{
    const int index = DetectLayoutIndex(value);
    return index < 0 ? std::string(kCannotDetect) : m_table.At(index).layout;
}

// Example: "12/31/1999" fails the first two layouts and matches mm/dd/yyyy, index 2.
int TDateFormatDetector::DetectLayoutIndex(std::string_view value)
{
    const std::string_view subject = PrepareDateSubject(value, m_buffer);
    // The first match checks the text as UTF-8; the others may skip that check.
    std::uint32_t options = 0;
    // Stops at the first match, so table order decides between layouts that accept the same text.
    for (int i = 0; i < m_table.Count(); ++i) {
        const int rc = Run(m_table.Code(i), subject, options);
        if (rc > 0)
            return i;
        if (rc != PCRE2_ERROR_NOMATCH)
            break;   // not UTF-8: no layout can match
        options = PCRE2_NO_UTF_CHECK;
    }
    // The spreadsheet forms are tried once more on the value exactly as it came.
    static const int kSpreadsheetOrder[] = {m_table.IndexOf(kExcelDateTimeLayout), m_table.IndexOf(kExcelDateLayout),
                                            m_table.IndexOf(kExcelTimeLayout)};
    // MatchCode runs with full UTF checking on the raw, untrimmed value. The index list is
    // computed once per process, which holds because the table is the single process-wide one.
    for (const int i : kSpreadsheetOrder) {
        if (MatchCode(m_table.Code(i), value))
            return i;
    }
    return -1;
}

// An index outside the table counts as a miss, not an error.
bool TDateFormatDetector::Match(int index, std::string_view subject)
{
    return index >= 0 && index < m_table.Count() && MatchCode(m_table.Code(index), subject);
}

bool TDateFormatDetector::MatchCode(const pcre2_real_code_8* code, std::string_view subject)
{
    return Run(code, subject, 0) > 0;
}

// On failure the group count is cleared, so Group and MatchStart report nothing instead of offsets
// from an older match. m_subject only views the caller's text, which must stay alive while groups
// are read.
int TDateFormatDetector::Run(const pcre2_real_code_8* code, std::string_view subject, std::uint32_t options)
{
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, options,
                               m_matchData.get(), nullptr);
    if (rc <= 0) {
        m_groupCount = 0;
        return rc;   // no match, or text that is not valid UTF-8
    }
    m_subject = subject;
    m_groupCount = rc;
    return rc;
}

// Byte offsets into the last successful subject; both give 0 after a failed match.
std::size_t TDateFormatDetector::MatchStart() const
{
    return m_groupCount > 0 ? pcre2_get_ovector_pointer(m_matchData.get())[0] : 0;
}

std::size_t TDateFormatDetector::MatchEnd() const
{
    return m_groupCount > 0 ? pcre2_get_ovector_pointer(m_matchData.get())[1] : 0;
}

std::string_view TDateFormatDetector::Group(int n) const
{
    // pcre2_match returns one more than the highest group that was set, so n must lie in 1..rc-1;
    // lower groups that took no part hold PCRE2_UNSET.
    if (n <= 0 || n >= m_groupCount)
        return {};
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_matchData.get());
    const PCRE2_SIZE begin = ovector[2 * n];
    const PCRE2_SIZE end = ovector[2 * n + 1];
    if (begin == PCRE2_UNSET || end < begin)
        return {};
    return m_subject.substr(begin, end - begin);
}

}  // namespace corvantis
