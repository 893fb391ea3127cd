/*
 * Opens an SQL window as a tabbed child window and binds it to the factory's database only when
 * the child holds a TSqlForm.
 */
#include "mainui/UDBConvertFormManager.h"

#include "mainui/USqlForm.h"

namespace corvantis {

TSqlForm* TDBConvertFormManager::OpenSqlForm(TDBObjectFactory& factory, const QString& caption)
{
    QMdiSubWindow* window = OpenChild([] { return new TSqlForm; }, caption);
    auto* form = window ? qobject_cast<TSqlForm*>(window->widget()) : nullptr;
    if (form)
        form->Bind(factory);
    return form;
}

}  // namespace corvantis
