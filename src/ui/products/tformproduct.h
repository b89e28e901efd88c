#pragma once
// TFormProduct: the product editor — new, save and add next, change and delete
// one product, in two mirrored layouts.
#include "core/products/productservice.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QPushButton;

namespace th {

class HoverTile;

class TFormProduct : public QDialog {
    Q_OBJECT
public:
    explicit TFormProduct(AppContext &ctx, QWidget *parent = nullptr);

    // Mode "新增" or "修改" (with the product's index). False when the window
    // closes at once (the product is gone or cannot be read); the message is shown.
    bool prepare(const QString &mode, qint64 productIndex = 0);

    // True once a product was deleted (the caller refreshes its pages).
    bool deleted() const { return m_deleted; }
    // True once a product was added by "连续新增".
    bool addedAny() const { return m_addedAny; }
    QString picturePath() const { return m_picture; }
    void setPicturePath(const QString &path);
    products::ProductInput input() const;

    void save();
    void saveNext();
    void remove();
    // "生成条码": a new in-store EAN-13 into the barcode input.
    void generateBarcode();

    static constexpr int kInputs = 11; // the ten product inputs and the barcode

    // Page shown when the editor opens next time in this run.
    static int s_lastPage;

protected:
    void done(int result) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QWidget *buildClassic();
    QWidget *buildNew();
    void mirror(QLineEdit *from);
    void showOutcomeFocus(const Outcome &o);
    void choosePicture();
    void showPicture();
    bool newMode() const { return m_mode == QStringLiteral("新增"); }

    AppContext &m_ctx;
    QString m_mode;
    qint64 m_index = 0;
    QString m_picture;
    QByteArray m_stamp; // the product as read, so that a save never overwrites another station's change
    bool m_deleted = false;
    bool m_addedAny = false;
    QTabWidget *m_tabs;
    QLineEdit *m_classic[kInputs];
    QLineEdit *m_modern[kInputs];
    QLabel *m_pictureBox = nullptr;
    QToolButton *m_saveNext = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_history = nullptr;
    HoverTile *m_tileNext = nullptr;
    HoverTile *m_tileDelete = nullptr;
    QList<HoverTile *> m_tiles;
};

} // namespace th
