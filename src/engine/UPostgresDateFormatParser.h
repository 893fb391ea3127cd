// The date format parser for PostgreSQL destinations: layouts in to_timestamp syntax.
#pragma once

#include "engine/UDateFormatParser.h"

namespace corvantis {

class TPostgresDateFormatParser : public TDateFormatParser {
public:
    void NormalizeValue() override;
    // Fraction runs become MS (up to three digits) or US, "T" separators are quoted, all upper case.
    // A form that is already a display form comes back unchanged.
    std::string ToDisplayFormat(std::string_view layout) const override;
    std::string ToDatabaseFormat(std::string_view displayForm, TFieldType fieldType) const override;
};

}  // namespace corvantis
