#pragma once
// "软件单据设计": edits a report template in Frf/ on its page ("设计") or as text
// ("源文件", with a live preview on sample data); both show the same text.
#include "report/pageview.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QTimer;
class QUndoStack;

namespace th::designer {

class DesignPage;

class TFormDesigner : public QDialog {
    Q_OBJECT
public:
    // `folder` is where templates are opened from and saved to.
    TFormDesigner(AppContext &ctx, const QString &folder, QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    QString filePath() const { return m_path; } // empty for a report not saved yet
    QString text() const;
    // Replaces the whole text (one step to undo).
    void setText(const QString &text);
    bool isModified() const;

    void newReport();
    bool openFile(const QString &path);
    bool saveTo(const QString &path);
    // Lays the text out on sample data now; returns the fault shown, or "" when it lays out.
    QString refreshPreview();
    const report::Document &previewDocument() const { return m_view->document(); }
    // "恢复默认模板": the template as shipped with the program, after asking.
    void restoreDefault();
    // The shipped text of a template file name, empty when none ships with that name.
    static QString shippedText(const QString &fileName);

    // Puts the editor's cursor on template line `line` (1-based) and selects it.
    void goToLine(int line);
    int currentLine() const;
    // The line marked as faulty in "源文件", 0 without one.
    int faultLine() const { return m_faultLine; }

    DesignPage *designPage() const { return m_design; }
    QUndoStack *undoStack() const { return m_undo; }
    QTabWidget *tabs() const { return m_tabs; }
    void showSource();
    void showDesign();

    static QString emptyReportText();

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSourceTab();
    // Shows `text` everywhere (design tab, editor) with those lines selected.
    void applyText(const QString &text, const QList<int> &selection);
    // Text typed in "源文件" becomes one step on the undo stack.
    void takeEditorText();
    void pushText(const QString &text, const QList<int> &selection, const QString &caption, int merge = 0);
    void loadText(const QString &text, const QString &path);
    void markFault(const QString &message);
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
    QString m_text;      // the text both tabs show
    QString m_savedText; // as last read or written
    bool m_applying = false;
    int m_faultLine = 0;
    QTabWidget *m_tabs;
    DesignPage *m_design;
    QUndoStack *m_undo;
    QPlainTextEdit *m_editor;
    QLabel *m_status;
    report::PageView *m_view;
    QScrollArea *m_scroll;
    QComboBox *m_insert;
    QTimer *m_timer;
};

} // namespace th::designer
