/*
 * Registers the single and the batch convert UI packages, and builds, binds and hands out the
 * eight parts of one session. CreateParts must run before Bind or Part: Part throws on a part that
 * was not created.
 */
#include "wizard/UConvertUIPackage.h"

#include "base/UClassCreators.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UProcessObjects.h"
#include "wizard/USummaryParts.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UConvertUIPackage, TConvertUIPackage);
CORVANTIS_REGISTER_CLASS(UBatchConvertUIPackage, TBatchConvertUIPackage);

namespace {

std::unique_ptr<TUIPackage> AsPackage(std::unique_ptr<TObject> object)
{
    return CheckedCast<TUIPackage>(std::move(object), "TUIPackage", "TUIPackage");
}

}  // namespace

TConvertUIPackage::TConvertUIPackage() = default;
TConvertUIPackage::~TConvertUIPackage() = default;

void TConvertUIPackage::CreateParts(const TConvertTypeOptions& options)
{
    TConvertSessionObjectFactory& factory = SessionObjectFactory();
    m_parts[kSourceSet] = AsPackage(factory.NewSourceAreaUIPackage(options));
    m_parts[kDestSet] = AsPackage(factory.NewDestAreaUIPackage(options));
    m_parts[kItemMap] = AsPackage(factory.NewItemMapUIPackage(options));
    m_parts[kFieldMap] = AsPackage(factory.NewFieldMapUIPackage(options));
    m_parts[kPreview] = AsPackage(factory.NewPreviewUIPackage(options));
    // The rows-select and misc parts are the same for every kind, so they are made directly.
    m_parts[kRowsSelect] = std::make_unique<TConvertRowsSelectUIPackage>();
    m_parts[kExecute] = AsPackage(factory.NewExecuteUIPackage(options));
    m_parts[kMisc] = std::make_unique<TConvertMiscUIPackage>();
}

void TConvertUIPackage::Bind(QWidget& form)
{
    // The package itself is bound to the form before any of its parts.
    TUIPackage::Bind(form);
    for (auto& part : m_parts)
        part->Bind(form);
}

TUIPackage& TConvertUIPackage::Part(TPart part) const
{
    if (!m_parts[part])
        throw EConvertError("TConvertUIPackage: the parts are not created");
    return *m_parts[part];
}

}  // namespace corvantis
