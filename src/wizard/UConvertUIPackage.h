// The UI packages of one session: the eight parts in their fixed order, created for the kind.
#pragma once

#include "wizard/UUIPackage.h"

#include <array>
#include <memory>

namespace corvantis {

class TConvertTypeOptions;

class TConvertUIPackage : public TUIPackage {
public:
    enum TPart { kSourceSet, kDestSet, kItemMap, kFieldMap, kPreview, kRowsSelect, kExecute, kMisc, kPartCount };

    TConvertUIPackage();
    ~TConvertUIPackage() override;
    // Creates the eight parts for the kind through the session object factory (once, before binding).
    void CreateParts(const TConvertTypeOptions& options);
    // Binds every part to the one form, in order (the wizards bind each part to its own page).
    void Bind(QWidget& form) override;
    TUIPackage& Part(TPart part) const;

private:
    std::array<std::unique_ptr<TUIPackage>, kPartCount> m_parts;
};

// The same layout for the many-to-many kind.
class TBatchConvertUIPackage : public TConvertUIPackage {};

}  // namespace corvantis
