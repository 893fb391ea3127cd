// The roles the view configuration calls on the field-map, preview, item-map and execution
// controllers when another part of the session changed, and on the convert page's buttons.
#pragma once

#include "options/UDestOptions.h"
#include "options/USourceOptions.h"
#include "wizard/UDataConvertController.h"

#include <functional>

namespace corvantis {

// Edits what goes between the inner source and the inner destination of a session.
class TSourceDestController : public TDataConvertController {
public:
    // Both not owned; the model of SetModel is the destination.
    void SetSides(TSourceOptions* source, TDestOptions* dest)
    {
        m_source = source;
        m_dest = dest;
        SetModel(dest);
    }
    TSourceOptions* Source() const { return m_source; }
    TDestOptions* Dest() const { return m_dest; }

private:
    TSourceOptions* m_source = nullptr;
    TDestOptions* m_dest = nullptr;
};

class TFieldMapController : public TSourceDestController {
public:
    // The source columns changed: refill the source side and map again.
    virtual void SourceChanged() {}
    // The destination changed: refill both sides and map again.
    virtual void DestChanged() {}
};

class TPreviewController : public TSourceDestController {
public:
    // Source, destination or field map changed: show the preview again.
    virtual void Reload() {}
};

class TItemMapController : public TDataConvertController {
public:
    virtual void RefreshSourceColumn() {}
    virtual void RefreshDestColumn() {}
    // After a run: the result and row columns of the page.
    virtual void RefreshPage() {}
};

class TExecuteController : public TDataConvertController {
public:
    // Starts the session's conversion; done gets, once it has ended, whether no error escaped. The
    // window goes on meanwhile.
    virtual void Execute(std::function<void(bool succeeded)> done)
    {
        if (done)
            done(true);
    }
    virtual void Stop() {}
};

}  // namespace corvantis
