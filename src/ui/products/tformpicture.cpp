/*
 * A dialog for choosing a product's picture file and viewing it, both as a fixed 64×64 thumbnail
 * and in a large pane. setPath stores the path and redraws. choose opens a file dialog in the
 * program's picture folder and passes the chosen file through setPath. draw reloads the file on
 * every call and applies the stretch choice. The checkbox writes the static s_stretch, so the next
 * dialog opened in the same run starts with the same choice; the caller reads path() after exec.
 */
#include "ui/products/tformpicture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace th {

// Each run starts unstretched; each dialog initialises its checkbox from this value and writes
// back to it.
bool TFormPicture::s_stretch = false;

TFormPicture::TFormPicture(const QString &programFolder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_folder(programFolder)
{
    setObjectName(QStringLiteral("TFormPicture"));
    setWindowTitle(QStringLiteral("产品图片管理"));
    resize(640, 420);

    auto *left = new QVBoxLayout;
    auto *thumbTitle = new QLabel(QStringLiteral("缩略图片"), this);
    m_thumb = new QLabel(this);
    m_thumb->setObjectName(QStringLiteral("Thumbnail"));
    m_thumb->setFixedSize(64, 64);
    m_thumb->setFrameShape(QFrame::Box);
    // Scaled contents force any image into the 64×64 box, ignoring its aspect ratio.
    m_thumb->setScaledContents(true);
    auto *choose = new QPushButton(QStringLiteral("图片选择"), this);
    choose->setObjectName(QStringLiteral("ButtonChoose"));
    auto *ok = new QToolButton(this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setText(QStringLiteral("确定"));
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ok->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *cancel = new QToolButton(this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    cancel->setText(QStringLiteral("取消"));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    left->addWidget(thumbTitle);
    left->addWidget(m_thumb);
    left->addWidget(choose);
    left->addStretch(1);
    left->addWidget(ok);
    left->addWidget(cancel);

    auto *right = new QVBoxLayout;
    m_large = new QLabel(this);
    m_large->setObjectName(QStringLiteral("LargePicture"));
    m_large->setAlignment(Qt::AlignCenter);
    m_large->setFrameShape(QFrame::StyledPanel);
    m_large->setMinimumSize(360, 260);
    auto *note = new QLabel(
        QStringLiteral("产品图片支持JPG，BMP，ICO等格式，缩略图片由软件自动生成，大小为 64*64"), this);
    note->setWordWrap(true);
    m_stretch = new QCheckBox(QStringLiteral("图片拉伸显示"), this);
    m_stretch->setObjectName(QStringLiteral("CheckStretch"));
    m_stretch->setChecked(s_stretch);
    right->addWidget(m_large, 1);
    right->addWidget(note);
    right->addWidget(m_stretch);

    auto *l = new QHBoxLayout(this);
    l->addLayout(left);
    l->addLayout(right, 1);

    connect(choose, &QPushButton::clicked, this, &TFormPicture::choose);
    connect(ok, &QToolButton::clicked, this, &TFormPicture::accept);
    connect(cancel, &QToolButton::clicked, this, &TFormPicture::reject);
    // The static is written first so that later dialogs inherit the choice; draw itself reads the
    // checkbox, not the static.
    connect(m_stretch, &QCheckBox::toggled, this, [this](bool on) {
        s_stretch = on;
        draw();
    });
}

void TFormPicture::setPath(const QString &path)
{
    m_path = path;
    draw();
}

void TFormPicture::choose()
{
    // m_folder is joined without a separator, so it must already end in one; mkpath creates the
    // folder if needed so the dialog can start inside it.
    const QString start = m_folder + QStringLiteral("产品图片");
    QDir().mkpath(start);
    // The start path names a file inside that folder, so the dialog opens in the folder with that
    // name pre-filled.
    const QString file = QFileDialog::getOpenFileName(this, QString(), start + QStringLiteral("/图片文件"),
                                                      QStringLiteral("图片文件 (*.jpg *.bmp *.ico)"));
    // An empty result means the dialog was cancelled, and the current path is kept.
    if (file.isEmpty())
        return;
    // Stored with native separators; draw converts back before loading.
    setPath(QDir::toNativeSeparators(file));
}

void TFormPicture::draw()
{
    QPixmap pm;
    // With an empty path, or a file that fails to load, pm stays null and both labels are cleared.
    if (!m_path.isEmpty())
        pm.load(QDir::fromNativeSeparators(m_path));
    m_thumb->setPixmap(pm);
    // Checked stretches the image to fill the large pane; unchecked shows it at its own size,
    // centred.
    m_large->setScaledContents(m_stretch->isChecked());
    m_large->setPixmap(pm);
}

} // namespace th
