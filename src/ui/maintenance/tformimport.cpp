/*
 * Lets the user import a .xlsx or .csv sheet into one kind of record, with a preview of each row
 * first. reread() reads the file on a worker into m_table, and rebuildMapping() builds one column
 * combo per field of the chosen kind, starting from a guessed mapping. replan() then checks each
 * row on a worker into m_plan, and showPlan() hands m_plan to ImportPreviewModel and updates the
 * buttons and the summary. ImportPreviewModel keeps a pointer to m_plan, so every change to m_plan
 * is followed by showPlan(), which resets the model. m_filling stops rereads while the code itself
 * changes the sheet, encoding and separator boxes.
 */
#include "ui/maintenance/tformimport.h"

#include "report/sheetwriter.h"
#include "ui/shared/progresswrite.h"
#include "ui/shared/reportrunner.h"
#include "ui/shared/screenfit.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace th {

using namespace dataimport;

// The preview grid: one line per data row of the sheet with its result.
class ImportPreviewModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The model keeps only the pointer, so the plan must outlive it or be replaced here. A null
    // plan gives a grid with no rows and no columns.
    void setPlan(const ImportPlan *plan)
    {
        beginResetModel();
        m_plan = plan;
        // Field definitions are cached from the plan's kind, so column titles and values follow
        // the same order.
        m_fields = plan ? fields(plan->kind) : QList<FieldDef>{};
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: a valid parent has no children.
        return parent.isValid() || !m_plan ? 0 : int(m_plan->rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        // Three fixed columns (row number, result, reason) come first, then one column per field.
        return parent.isValid() || !m_plan ? 0 : 3 + int(m_fields.size());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, o, role);
        static const QStringList first{QStringLiteral("行号"), QStringLiteral("结果"),
                                       QStringLiteral("原因")};
        // Sections from 3 on map to field index section - 3; with 4 fields, section 5 is field 2.
        // An index past the end gives a default FieldDef from value().
        return section < 3 ? first[section] : m_fields.value(section - 3).title;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_plan || !index.isValid())
            return {};
        // index.row() stays below rows.size() because rowCount reports exactly that size.
        const PlannedRow &row = m_plan->rows[index.row()];
        const int c = index.column();
        if (role == Qt::DisplayRole) {
            if (c == 0)
                return row.sheetRow;
            if (c == 1)
                return resultText(row.result);
            if (c == 2)
                return row.reason;
            // value() yields an empty QVariant when a row has fewer values than there are fields.
            return row.values.value(c - 3);
        }
        if (role == Qt::ForegroundRole) {
            // The checks run in order, so a refused row is red in both result and reason, before
            // the result-only colours below.
            if (row.result == RowResult::Refused && (c == 1 || c == 2))
                return QColor(Qt::red);
            if (c == 1 && row.result == RowResult::New)
                return QColor(0, 128, 0);
            if (c == 1 && row.result == RowResult::Update)
                return QColor(Qt::blue);
            // Any result other than refused, new or update is gray, and only in the result column.
            if (c == 1)
                return QColor(Qt::gray);
        }
        // Only the row number and result columns are centred.
        if (role == Qt::TextAlignmentRole && c < 2)
            return int(Qt::AlignCenter);
        return {};
    }

private:
    const ImportPlan *m_plan = nullptr;
    QList<FieldDef> m_fields;
};

namespace {

// The first item of every column combo, with data -1, meaning the field takes no column.
const QString kNoColumn = QStringLiteral("（不导入）");

} // namespace

TFormImport::TFormImport(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormImport"));
    setWindowTitle(QStringLiteral("数据导入"));
    // Starts at 1000x680, limited by resizeWithinScreen.
    resizeWithinScreen(this, QSize(1000, 680));

    auto *fileBox = new QGroupBox(QStringLiteral("表格文件"), this);
    auto *fileGrid = new QGridLayout(fileBox);
    m_file = new QLineEdit(fileBox);
    m_file->setObjectName(QStringLiteral("EditFile"));
    m_file->setReadOnly(true);
    m_file->setPlaceholderText(QStringLiteral("选择 .xlsx 或 .csv 表格"));
    auto *choose = new QPushButton(QStringLiteral("选择文件..."), fileBox);
    choose->setObjectName(QStringLiteral("ButtonChooseFile"));
    m_kind = new QComboBox(fileBox);
    m_kind->setObjectName(QStringLiteral("BoxKind"));
    for (Kind k : allKinds())
        m_kind->addItem(kindTitle(k), int(k));
    m_sheet = new QComboBox(fileBox);
    m_sheet->setObjectName(QStringLiteral("BoxSheet"));
    m_encoding = new QComboBox(fileBox);
    m_encoding->setObjectName(QStringLiteral("BoxEncoding"));
    // Empty data on the first item means automatic: readOptions passes an empty encoding.
    m_encoding->addItem(QStringLiteral("自动识别"), QString());
    for (const char *e : {"UTF-8", "GBK", "GB18030", "UTF-16LE", "UTF-16BE", "Big5"})
        m_encoding->addItem(QString::fromLatin1(e), QString::fromLatin1(e));
    m_separator = new QComboBox(fileBox);
    m_separator->setObjectName(QStringLiteral("BoxSeparator"));
    // Empty data on the first item leaves ReadOptions' separator unset in readOptions.
    m_separator->addItem(QStringLiteral("自动识别"), QString());
    m_separator->addItem(QStringLiteral("逗号 ,"), QStringLiteral(","));
    m_separator->addItem(QStringLiteral("分号 ;"), QStringLiteral(";"));
    m_separator->addItem(QStringLiteral("制表符"), QStringLiteral("\t"));
    m_match = new QComboBox(fileBox);
    m_match->setObjectName(QStringLiteral("BoxMatch"));
    // Index 1 ("更新") turns on updating existing records in replan's ImportOptions.
    m_match->addItems({QStringLiteral("跳过"), QStringLiteral("更新")});
    fileGrid->addWidget(new QLabel(QStringLiteral("文件："), fileBox), 0, 0);
    fileGrid->addWidget(m_file, 0, 1, 1, 5);
    fileGrid->addWidget(choose, 0, 6);
    fileGrid->addWidget(new QLabel(QStringLiteral("导入内容："), fileBox), 1, 0);
    fileGrid->addWidget(m_kind, 1, 1);
    fileGrid->addWidget(new QLabel(QStringLiteral("工作表："), fileBox), 1, 2);
    fileGrid->addWidget(m_sheet, 1, 3);
    fileGrid->addWidget(new QLabel(QStringLiteral("已有的记录："), fileBox), 1, 4);
    fileGrid->addWidget(m_match, 1, 5);
    fileGrid->addWidget(new QLabel(QStringLiteral("文字编码："), fileBox), 2, 0);
    fileGrid->addWidget(m_encoding, 2, 1);
    fileGrid->addWidget(new QLabel(QStringLiteral("分隔符："), fileBox), 2, 2);
    fileGrid->addWidget(m_separator, 2, 3);
    fileGrid->setColumnStretch(1, 1);
    fileGrid->setColumnStretch(3, 1);
    fileGrid->setColumnStretch(5, 1);

    auto *mapBox = new QGroupBox(QStringLiteral("列的对应（按标题行自动识别，可以修改）"), this);
    m_mapGrid = new QGridLayout(mapBox);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("GridPreview"));
    // The model is parented to the grid, so it is destroyed with the dialog's widgets.
    m_model = new ImportPreviewModel(m_grid);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("LabelSummary"));

    auto *templateButton = new QPushButton(QStringLiteral("下载导入模板"), this);
    templateButton->setObjectName(QStringLiteral("ButtonTemplate"));
    m_saveRefused = new QPushButton(QStringLiteral("保存有误的行"), this);
    m_saveRefused->setObjectName(QStringLiteral("ButtonSaveRefused"));
    m_import = new QPushButton(QStringLiteral("导入"), this);
    m_import->setObjectName(QStringLiteral("ButtonImport"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("ButtonClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(templateButton);
    buttons->addWidget(m_saveRefused);
    buttons->addStretch(1);
    buttons->addWidget(m_import);
    buttons->addWidget(close);

    auto *main = new QVBoxLayout(this);
    main->addWidget(fileBox);
    main->addWidget(mapBox);
    main->addWidget(m_grid, 1);
    main->addWidget(m_summary);
    main->addLayout(buttons);

    connect(choose, &QPushButton::clicked, this, &TFormImport::chooseFile);
    connect(templateButton, &QPushButton::clicked, this, &TFormImport::saveTemplate);
    connect(m_saveRefused, &QPushButton::clicked, this, &TFormImport::saveRefused);
    connect(m_import, &QPushButton::clicked, this, &TFormImport::importRows);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // A new kind re-guesses the mapping against the same table and re-checks it without reading
    // the file again.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        rebuildMapping(true);
        replan();
    });
    connect(m_match, &QComboBox::currentIndexChanged, this, [this] { replan(); });
    // These three boxes change how the file is read, so they reread it, but not while m_filling is
    // set by the code's own changes.
    for (QComboBox *box : {m_sheet, m_encoding, m_separator})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                reread();
        });

    // The default open dialog starts in the user's documents folder and accepts .xlsx, .csv, .txt
    // or any file.
    chooseOpenFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("选择要导入的表格"),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStringLiteral("表格文件 (*.xlsx *.csv *.txt);;所有文件 (*)"));
    };
    // The default save dialog proposes the given name in the documents folder.
    chooseSaveFile = [this](const QString &proposed) {
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("保存表格"),
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(proposed),
            QStringLiteral("Excel 表格 (*.xlsx)"));
    };
    // With no file yet, every column combo holds only kNoColumn, and showPlan shows the "choose a
    // file" hint.
    rebuildMapping(true);
    showPlan();
}

TFormImport::~TFormImport() = default;

Kind TFormImport::kind() const
{
    return Kind(m_kind->currentData().toInt());
}

ReadOptions TFormImport::readOptions() const
{
    ReadOptions o;
    // Index 0 is the "（第一张）" item, sent as an empty sheet name.
    o.sheet = m_sheet->currentIndex() > 0 ? m_sheet->currentText() : QString();
    o.encoding = m_encoding->currentData().toString();
    const QString sep = m_separator->currentData().toString();
    if (!sep.isEmpty())
        o.separator = sep[0];
    return o;
}

void TFormImport::chooseFile()
{
    const QString path = chooseOpenFile();
    // An empty path is a cancelled dialog and leaves the current file in place.
    if (!path.isEmpty())
        openFile(path);
}

bool TFormImport::openFile(const QString &path)
{
    m_path = path;
    m_file->setText(QDir::toNativeSeparators(path));
    // With m_filling set, clearing the sheet list and resetting the two boxes trigger no reread;
    // the single reread below runs with the reset options.
    m_filling = true;
    m_sheet->clear();
    m_encoding->setCurrentIndex(0);
    m_separator->setCurrentIndex(0);
    m_filling = false;
    reread();
    // True only when the read produced at least one row.
    return !m_table.rows.isEmpty();
}

void TFormImport::reread()
{
    // Clearing first means a failed or cancelled read leaves an empty preview, not the previous
    // file's.
    m_table = SheetTable{};
    m_plan = ImportPlan{};
    if (m_path.isEmpty()) {
        showPlan();
        return;
    }
    const ReadOptions options = readOptions();
    // Path and options are copied into the worker lambda by value.
    const QString path = m_path;
    Outcome o;
    const auto table = runOnWorker(
        m_ctx.db, this,
        [path, options](Database &, const ProgressFn &progress, Outcome &outcome) {
            SheetTable t;
            outcome = readSheetFile(path, options, t, progress);
            return t;
        },
        o, QStringLiteral("正在读取表格，请稍候..."));
    // No table means failure or cancellation; only a failure is reported.
    if (!table) {
        showPlan();
        if (!wasCancelled(o))
            m_ctx.prompt.failure(o);
        return;
    }
    m_table = *table;
    m_filling = true;
    // The sheet list is filled only while empty, so a reread after choosing a sheet keeps the list
    // and the choice. openFile clears it for each new file.
    if (m_sheet->count() == 0 && !m_table.sheetNames.isEmpty()) {
        m_sheet->addItem(QStringLiteral("（第一张）"));
        m_sheet->addItems(m_table.sheetNames);
    }
    // Sheet names are present only for a workbook, which turns on sheet choice and turns off the
    // encoding and separator boxes; a text file gets the reverse.
    m_sheet->setEnabled(!m_table.sheetNames.isEmpty());
    m_encoding->setEnabled(m_table.sheetNames.isEmpty());
    m_separator->setEnabled(m_table.sheetNames.isEmpty());
    m_filling = false;
    // Each reread guesses the mapping again from the new header.
    rebuildMapping(true);
    replan();
}

void TFormImport::rebuildMapping(bool guess)
{
    // With guess false, the current m_mapping is kept and only the combos are rebuilt.
    if (guess)
        m_mapping = guessMapping(kind(), m_table);
    // One box per field, two fields to a line.
    while (QLayoutItem *item = m_mapGrid->takeAt(0)) {
        // Deleting the old combos also drops their connections, so stale boxes cannot write into
        // m_mapping.
        delete item->widget();
        delete item;
    }
    m_columns.clear();
    // If headerIndex is out of range, value() gives an empty row, and each combo then offers only
    // kNoColumn.
    const QStringList header = m_table.rows.value(m_mapping.headerIndex).cells;
    const QList<FieldDef> &defs = fields(kind());
    for (int i = 0; i < defs.size(); ++i) {
        const FieldDef &f = defs[i];
        // Required fields are marked with a full-width asterisk before the colon.
        auto *label = new QLabel(f.title + (f.required ? QStringLiteral("＊：") : QStringLiteral("：")));
        auto *box = new QComboBox;
        box->setObjectName(QStringLiteral("BoxColumn") + f.key);
        box->addItem(kNoColumn, -1);
        // Each combo item's data is the zero-based column index, shown as its column letters plus
        // the trimmed header text.
        for (int c = 0; c < header.size(); ++c)
            box->addItem(QStringLiteral("%1 列  %2").arg(columnLetters(c), header[c].trimmed()), c);
        // findData gives -1 when the mapped column is not listed, and qMax turns that into item 0,
        // kNoColumn. This runs before the connect below, so it starts no replan.
        box->setCurrentIndex(qMax(0, box->findData(m_mapping.column(f.key))));
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, key = f.key] {
            // The chosen column, or -1 for kNoColumn, replaces the field's entry; then the rows
            // are checked again.
            m_mapping.columns.insert(key, box->currentData().toInt());
            replan();
        });
        m_columns.insert(f.key, box);
        // Three fields to a line: field i sits on row i / 3, label in column (i % 3) * 2 and box
        // in the next column. Field 4 goes to row 1, columns 2 and 3.
        m_mapGrid->addWidget(label, i / 3, (i % 3) * 2);
        m_mapGrid->addWidget(box, i / 3, (i % 3) * 2 + 1);
    }
    // Only the box columns 1, 3 and 5 stretch.
    for (int c = 1; c < 6; c += 2)
        m_mapGrid->setColumnStretch(c, 1);
}

void TFormImport::replan()
{
    m_plan = ImportPlan{};
    // Without rows there is nothing to check; the empty plan is shown.
    if (m_table.rows.isEmpty()) {
        showPlan();
        return;
    }
    const Kind k = kind();
    // Local copies hold fixed inputs for the worker, which captures them by reference.
    const SheetTable table = m_table;
    const ColumnMapping mapping = m_mapping;
    const ImportOptions options{m_match->currentIndex() == 1};
    Outcome o;
    const auto planned = runOnWorker(
        m_ctx.db, this,
        [&](Database &db, const ProgressFn &progress, Outcome &outcome) {
            ImportPlan p;
            outcome = dataimport::plan(db, k, table, mapping, options, p, progress);
            return p;
        },
        o, QStringLiteral("正在检查每一行，请稍候..."));
    // On success the plan replaces the empty one. On failure the empty plan is shown and then the
    // error goes into the summary in red, HTML-escaped, unless the check was cancelled.
    if (planned) {
        m_plan = *planned;
        showPlan();
        return;
    }
    showPlan();
    if (!wasCancelled(o))
        m_summary->setText(
            QStringLiteral("<span style='color:red'>%1</span>").arg(o.message.toHtmlEscaped()));
}

void TFormImport::showPlan()
{
    // The model is reset on every call, because m_plan's contents change under the same pointer.
    m_model->setPlan(&m_plan);
    m_grid->resizeColumnsToContents();
    const bool any = !m_plan.rows.isEmpty();
    // Import needs at least one new or updated row: a plan of 5 rows that are all refused leaves
    // it disabled.
    m_import->setEnabled(any && m_plan.count(RowResult::New) + m_plan.count(RowResult::Update) > 0);
    m_saveRefused->setEnabled(m_plan.hasRefused());
    // No file gives the hint; rows give the summary, plus the encoding when the read reported one;
    // otherwise the text is cleared.
    if (m_path.isEmpty())
        m_summary->setText(
            QStringLiteral("请选择要导入的表格文件；没有现成的表格时，可以先“下载导入模板”填写。"));
    else if (any)
        m_summary->setText(QStringLiteral("预览：") + m_plan.summary() +
                           (m_table.encoding.isEmpty()
                                ? QString()
                                : QStringLiteral("（文字编码 %1）").arg(m_table.encoding)));
    else
        m_summary->clear();
}

void TFormImport::importRows()
{
    if (m_plan.rows.isEmpty())
        return;
    const int refused = m_plan.count(RowResult::Refused);
    // Refused rows need consent. Declining leaves the plan and the preview untouched.
    if (refused > 0 &&
        !m_ctx.prompt.question(QStringLiteral("有 %1 "
                                              "行数据有误，不会导入。是否只导入其余正确的行？\n（可以用“保存"
                                              "有误的行”把它们存成表格，改正后再导入）")
                                   .arg(refused),
                               QStringLiteral("导入确认")))
        return;
    const Outcome o = withProgress(this, QStringLiteral("正在导入..."), [&](const ProgressFn &progress) {
        return dataimport::apply(m_ctx.db, m_ctx.session, m_plan, true, progress);
    });
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    // Set only after a successful apply; MaintenancePage reads it to decide on imported().
    m_changed = true;
    // The summary is taken from the plan that was applied, before replan() replaces it.
    const QString done = QStringLiteral("导入完成：") + m_plan.summary();
    m_ctx.prompt.info(done);
    // The preview now shows the set as it is after the import.
    replan();
}

void TFormImport::saveTemplate()
{
    const Kind k = kind();
    // The proposed file name starts with the kind's title, which also names the sheet.
    const QString path = chooseSaveFile(kindTitle(k) + QStringLiteral("导入模板.xlsx"));
    if (path.isEmpty())
        return;
    const TemplateSheet t = templateSheet(k);
    const Outcome o = report::writeSheetXlsx(path, kindTitle(k), t.titles, t.rows);
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    m_ctx.prompt.info(QStringLiteral("导入模板已保存：%1").arg(QDir::toNativeSeparators(path)));
}

void TFormImport::saveRefused()
{
    if (!m_plan.hasRefused())
        return;
    // completeBaseName keeps everything before the last dot, so "a.b.csv" proposes
    // "a.b（有误的行）.xlsx".
    const QString path =
        chooseSaveFile(QFileInfo(m_path).completeBaseName() + QStringLiteral("（有误的行）.xlsx"));
    if (path.isEmpty())
        return;
    const TemplateSheet t = refusedSheet(m_plan);
    const Outcome o = report::writeSheetXlsx(path, QStringLiteral("有误的行"), t.titles, t.rows);
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    m_ctx.prompt.info(
        QStringLiteral("有误的 %1 行已保存：%2").arg(t.rows.size()).arg(QDir::toNativeSeparators(path)));
}

} // namespace th
