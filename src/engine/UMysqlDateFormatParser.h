// The date format parser for MySQL destinations: layouts in str_to_date syntax, and the values
// MySQL cannot read as they stand rewritten into a form it can.
#pragma once

#include "engine/UDateFormatParser.h"

namespace corvantis {

class TMysqlDateFormatParser : public TDateFormatParser {
public:
    void InitSpecialLayouts() override;
    void RewriteSpecialValue() override;
    void NormalizeValue() override;
    std::string ToDisplayFormat(std::string_view layout) const override;
    std::string ToDatabaseFormat(std::string_view displayForm, TFieldType fieldType) const override;

protected:
    // Infinite dates, dates before Christ and years above 9999 have no MySQL value.
    void CheckRepresentable(std::string_view value) const override;
};

}  // namespace corvantis
