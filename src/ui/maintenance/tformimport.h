#pragma once
// "数据导入": products, partners, accounts or special prices from a shop's own
// spreadsheet, with the columns matched, every row previewed with its result
// before anything is written, and the write done in one step.
#include "core/dataimport/importer.h"
#include "ui/shared/appcontext.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QGridLayout;

namespace th {

class ImportPreviewModel;

class TFormImport : public QDialog {
    Q_OBJECT
public:
    explicit TFormImport(AppContext &ctx, QWidget *parent = nullptr);
    ~TFormImport() override;

    // Reads the file and shows its preview; false (with the message shown) when
    // it cannot be read.
    bool openFile(const QString &path);
    void chooseFile();
    // "导入": writes the accepted rows after asking about refused ones.
    void importRows();
    // "下载导入模板" and "保存有误的行".
    void saveTemplate();
    void saveRefused();

    // True once something was written: the caller refreshes its pages.
    bool changed() const { return m_changed; }
    const dataimport::ImportPlan &plan() const { return m_plan; }
    const dataimport::SheetTable &sheet() const { return m_table; }

    QComboBox *kindBox() const { return m_kind; }
    QComboBox *matchBox() const { return m_match; }
    QComboBox *sheetBox() const { return m_sheet; }
    QComboBox *encodingBox() const { return m_encoding; }
    QComboBox *columnBox(const QString &fieldKey) const { return m_columns.value(fieldKey); }
    QTableView *previewGrid() const { return m_grid; }
    QLabel *summaryLabel() const { return m_summary; }

    // File dialogs; tests replace them. Empty text means cancelled.
    std::function<QString()> chooseOpenFile;
    std::function<QString(const QString &proposedName)> chooseSaveFile;

private:
    dataimport::Kind kind() const;
    dataimport::ReadOptions readOptions() const;
    // Reads the file again (sheet, encoding or separator changed), then plans.
    void reread();
    // Plans again with the mapping as the boxes show it.
    void replan();
    void rebuildMapping(bool guess);
    void showPlan();

    AppContext &m_ctx;
    QString m_path;
    dataimport::SheetTable m_table;
    dataimport::ColumnMapping m_mapping;
    dataimport::ImportPlan m_plan;
    bool m_changed = false;
    bool m_filling = false;

    QLineEdit *m_file;
    QComboBox *m_kind;
    QComboBox *m_sheet;
    QComboBox *m_encoding;
    QComboBox *m_separator;
    QComboBox *m_match;
    QGridLayout *m_mapGrid;
    QHash<QString, QComboBox *> m_columns;
    QTableView *m_grid;
    ImportPreviewModel *m_model;
    QLabel *m_summary;
    QPushButton *m_import;
    QPushButton *m_saveRefused;
};

} // namespace th
