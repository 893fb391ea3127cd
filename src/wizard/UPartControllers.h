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

// What a run or a look at another item changes in the inner source and destination options (the
// current item, its columns and sample, the selection and the field lists), put back as it was.
class TSidesSnapshot {
public:
    TSidesSnapshot(TSourceOptions& source, TDestOptions& dest)
        : m_source(source), m_dest(dest), m_item(source.GetItemShortName()), m_itemName(source.ItemName),
          m_destItemName(source.DestItemName), m_mapColumns(source.MapColumns), m_columns(source.SelectedColumns),
          m_names(source.SelectedColumnNames), m_origin(source.OriginColumnNames), m_sample(source.SampleRows),
          m_fields(dest.FieldNames), m_formats(dest.FieldFormats), m_nullIfs(dest.FieldNullIfs), m_keys(dest.KeyFields)
    {
    }
    void Restore() const
    {
        if (m_source.GetItemShortName() != m_item) {
            m_source.SetItemName(m_item);
            m_source.OriginColumnNames = m_origin;
            m_source.SampleRows = m_sample;
        }
        m_source.ItemName = m_itemName;
        m_source.DestItemName = m_destItemName;
        m_source.MapColumns = m_mapColumns;
        m_source.SelectedColumns = m_columns;
        m_source.SelectedColumnNames = m_names;
        m_dest.FieldNames = m_fields;
        m_dest.FieldFormats = m_formats;
        m_dest.FieldNullIfs = m_nullIfs;
        m_dest.KeyFields = m_keys;
    }

private:
    TSourceOptions& m_source;
    TDestOptions& m_dest;
    std::string m_item;
    std::string m_itemName;
    std::string m_destItemName;
    bool m_mapColumns;
    std::vector<int> m_columns;
    std::vector<std::string> m_names;
    std::vector<std::string> m_origin;
    TSampleRows m_sample;
    std::vector<std::string> m_fields;
    TNameValueList m_formats;
    TNameValueList m_nullIfs;
    std::vector<std::string> m_keys;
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
