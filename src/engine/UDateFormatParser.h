// The date format parser: detects the layout of date text, expresses layouts in a destination
// database's format syntax, normalises values for that database and takes values apart.
#pragma once

#include "base/URttiUtil.h"
#include "db/UFieldTypes.h"
#include "engine/UDateFormatDetector.h"
#include "engine/UDateLocaleTranslator.h"
#include "engine/UDateTime.h"
#include "engine/USampleRows.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace corvantis {

inline constexpr std::string_view kAutoDetect = "Auto Detect";
inline constexpr std::string_view kDetectPerRecord = "detect per record";
inline constexpr std::string_view kDefaultLayout = "yyyy-mm-dd hh24:mi:ss";

// True for the texts that stand for "no date" (compared trimmed and lower-cased): empty, "-",
// "--", "null", "n/a", "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0". 1899-12-31 and
// 1900-01-01 (also with 00:00:00) are real dates unless config.ini sets [DBImport] LegacyNullDates=1.
bool IsNullDate(std::string_view value);

class TDateFormatParser : public TObject {
public:
    TDateFormatParser();
    ~TDateFormatParser() override;
    TDateFormatParser(const TDateFormatParser&) = delete;
    TDateFormatParser& operator=(const TDateFormatParser&) = delete;

    virtual void InitSpecialLayouts() {}
    virtual void RewriteSpecialValue() {}
    virtual void NormalizeValue() {}
    virtual std::string ToDisplayFormat(std::string_view layout) const;
    virtual std::string DetectDisplayFormat(std::string_view value);
    virtual std::string ToDatabaseFormat(std::string_view displayForm, TFieldType fieldType) const;

    // Layout name of the value, or "Cannot Detect".
    std::string DetectFormatOfValue(std::string_view value);
    std::string DefaultFormat() const;
    // Display form decided by the last value of the column that is neither empty nor "N/A".
    std::string DetectFromSample(const TSampleRows& rows, int column);
    // Layout name decided by the last non-empty value of the column, or "CANNOT DETECT".
    std::string DetectFromSampleForFile(const TSampleRows& rows, int column);

    // The value normalised for the destination's string-to-date function under a display form,
    // a layout name or "detect per record".
    std::string FormatValue(std::string_view value, std::string_view format);
    // Takes the value apart under a layout name or display form. Raises EConvertError when the
    // value does not match or is no valid date and time.
    TDateTime ParseValue(std::string_view value, std::string_view format);

    void ResetDetections();
    // "Auto Detect" followed by the display forms of all layouts in table order.
    const std::vector<std::string>& FormatChoices();
    // The layout a display form stands for (the first in table order), or the text itself.
    std::string LayoutOfFormat(std::string_view format);

protected:
    // Values the destination cannot hold at all raise here; the plain parser accepts everything.
    virtual void CheckRepresentable(std::string_view /*value*/) const {}

    bool IsSpecialLayout() const { return m_traits.special; }
    void AddSpecialLayout(std::string_view layout);
    const TDateLayoutTable& Table() const { return m_table; }

    // Steps of NormalizeValue, each acting on the current value under the current layout.
    void NormalizeMonthNames();
    void NormalizeAmPm();
    void NormalizeIsoDate();
    void NormalizeTimeZone();
    void NormalizeWeekday();

    const std::string& CurrentLayout() const { return m_layout; }
    std::string& CurrentValue() { return m_value; }
    // Removes a trailing time-zone offset (+hh:mm, -hhmm, +hh) from the current value.
    void StripTimeZone();

private:
    struct TLayoutTraits {
        int index = -1;
        bool month = false;      // upper-cased layout holds "MON"
        bool amPm = false;       // holds "AM"
        bool isoDate = false;    // holds "ISODATE" in any case
        bool zone = false;       // upper-cased layout holds "TZR"
        bool weekday = false;    // holds "dy"
        bool weekdayComma = false;
        bool special = false;
        int excel = 0;           // 1 time, 2 date, 3 date-time
    };

    // Display-form lookups by string_view, so that no key is built per value.
    struct TTextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };

    void EnsurePrepared();
    // The layout a format stands for. subject is the prepared value (PrepareDateSubject) or, when
    // null, made from value on demand. matched tells that the layout has just matched the subject.
    int ResolveLayoutIndex(std::string_view format, std::string_view value, const std::string_view* subject,
                           bool& matched);
    void SetCurrentLayout(std::string_view layout, int index);
    void ConvertSerial();
    TDateTime ParseMatched(int index, std::string_view value);
    TDateTime ParseIsoDate(std::string_view subject, std::string_view value);

    const TDateLayoutTable& m_table;
    TDateFormatDetector m_detector;
    TDateLocaleTranslator m_translator;
    bool m_prepared = false;
    struct TDisplayLayouts {
        std::vector<int> indexes;   // table order
        int lastHit = -1;           // values of one column share a layout: tried first
    };
    std::unordered_map<std::string, TDisplayLayouts, TTextHash, std::equal_to<>> m_layoutsOfDisplayForm;
    std::vector<bool> m_specialByIndex;
    std::unordered_set<std::string, TTextHash, std::equal_to<>> m_monthNameLayouts;
    std::unordered_set<std::string, TTextHash, std::equal_to<>> m_amPmLayouts;
    std::vector<std::string> m_choices;
    std::string m_layout;
    bool m_traitsValid = false;
    TLayoutTraits m_traits;
    std::string m_value;
    std::string m_subjectBuffer;
};

}  // namespace corvantis
