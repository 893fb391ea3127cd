// The field-map part of the destination page and of the "Map Fields" dialog: which source column
// goes into which destination field, with which date/number format.
#pragma once

#include "wizard/UPartControllers.h"
#include "wizard/UUIPackage.h"

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QTableWidget;

namespace corvantis {

class TGridChoiceDelegate;

class TFieldMapUIPackage : public TPartUIPackage {
public:
    TFieldMapUIPackage();
    QCheckBox* cbMapColumns = nullptr;   // optional
    QTableWidget* grdFields = nullptr;
    QAbstractButton* btnSelectAll = nullptr;
    QAbstractButton* btnSelectNone = nullptr;
};

// One row of the field-map grid.
struct TFieldMapRow {
    bool include = true;
    std::string source;
    std::string dest;
    std::string format;
    std::string nullIf;
    bool key = false;
};

// The grid: 0 include, 1 source column, 2 destination field (a list of the destination's fields),
// 3 date/number format (an open list of the known formats; hidden when there are none), 4 NULLIF.
class TTableFieldMapView : public TDataConvertView {
public:
    enum TColumn { kInclude, kSource, kDest, kFormat, kNullIf };

    // showNullIf: whether the NULLIF column is shown.
    TTableFieldMapView(TFieldMapUIPackage& package, bool showNullIf);

    // One row per source column: included, no destination, NULLIF "NULL".
    void FillRows(const std::vector<std::string>& sourceColumns);
    void SetDestChoices(const std::vector<std::string>& fields);
    const std::vector<std::string>& DestChoices() const { return m_destChoices; }
    void SetFormatChoices(const std::vector<std::string>& formats);
    int RowCount() const;
    TFieldMapRow Row(int row) const;
    void SetRow(int row, const TFieldMapRow& values);
    // The format proposed for the destination field chosen in a row ("" when none).
    void SetFormatDetector(std::function<std::string(int row, const std::string& field)> detector)
    {
        m_detector = std::move(detector);
    }
    // The update key the destination writes by ("" when none), asked when the page is validated.
    void SetUpdateKeySource(std::function<std::string()> key) { m_updateKey = std::move(key); }
    // Called before the change event when the user edited the map.
    void SetEditedHook(std::function<void()> hook) { m_edited = std::move(hook); }
    // Whether the rows are shown (no map-columns box, or the box is ticked).
    bool Mapping() const;
    void SetMapping(bool on);

    // Every row to the destination field of the same name, else of the same name with ".", ":" and
    // "\" read as "_", else, with as many fields as rows, at the same position; formats detected.
    void AutoMap();
    // The rows as a field-map string, and a field-map string put into the rows (by position).
    std::string MapString() const;
    void ApplyMapString(const std::string& text);

    bool Validate() override;

private:
    void CellChanged(int row, int column);
    void CheckAll(bool on);
    void UserEdited();
    void UpdateMappingVisibility();

    TFieldMapUIPackage& m_package;
    QTableWidget* m_grid;
    TGridChoiceDelegate* m_destDelegate;
    TGridChoiceDelegate* m_formatDelegate;
    std::vector<std::string> m_destChoices;
    std::function<std::string(int, const std::string&)> m_detector;
    std::function<std::string()> m_updateKey;
    std::function<void()> m_edited;
    bool m_filling = false;
};

// Edits the selection of the inner source options and the field lists of the inner destination.
class TTableFieldMapController : public TFieldMapController {
public:
    std::unique_ptr<TDataConvertView> CreateView() override;
    void LoadSessionOptions() override;
    void SaveSessionOptions() override;
    void SourceChanged() override;
    void DestChanged() override;

    TTableFieldMapView& FieldMapView() const;
    // The source columns as rows and the destination fields as choices (no map yet).
    void ShowSides();
    // ShowSides, then the stored string applied, or the automatic map when there is none.
    void ShowMap(const std::string& mapString);
    std::string MapString() const { return FieldMapView().MapString(); }

private:
    std::vector<std::string> DestFieldNames() const;
    void Remap();

    // True while the rows show a map the session does not hold (a session without a column map
    // loaded, nothing edited since): saving then leaves the session's default columns alone.
    bool m_unmapped = true;
};

// A destination without a field map (a schema).
class TNullFieldMapController : public TFieldMapController {};

}  // namespace corvantis
