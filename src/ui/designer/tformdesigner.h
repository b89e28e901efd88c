#pragma once
// "软件单据设计": edits a report template's text in Frf/ with a live preview on sample data.
#include "report/pageview.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTimer;

namespace th::designer {

class TFormDesigner : public QDialog {
    Q_OBJECT
public:
    // `folder` is where templates are opened from and saved to.
    TFormDesigner(AppContext &ctx, const QString &folder, QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    QString filePath() const { return m_path; } // empty for a report not saved yet
    QString text() const;
    void setText(const QString &text);
    bool isModified() const;

    void newReport();
    bool openFile(const QString &path);
    bool saveTo(const QString &path);
    // Lays the text out on sample data now; returns the fault shown, or "" when it lays out.
    QString refreshPreview();
    const report::Document &previewDocument() const { return m_view->document(); }

    // Puts the editor's cursor on template line `line` (1-based) and selects it.
    void goToLine(int line);
    int currentLine() const;

    static QString emptyReportText();

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askOpen();
    void save();
    void askSaveAs();
    void showFullPreview();
    void showHelp();
    // Zooms the preview to the width of its pane.
    void fitPreview();
    bool confirmDiscard();
    void updateCaption();

    AppContext &m_ctx;
    QString m_folder;
    QString m_path;
    QPlainTextEdit *m_editor;
    QLabel *m_status;
    report::PageView *m_view;
    QScrollArea *m_scroll;
    QComboBox *m_insert;
    QTimer *m_timer;
};

} // namespace th::designer
