#pragma once
// What a till receipt prints besides the bill: the QR code at its foot (the
// shop's payment link, "小票二维码") and a picture at its head (the shop's logo,
// "小票图片", a file of the program's Res/ folder). Both belong to the account
// set, as the company lines do; both may be empty.
#include "core/common/outcome.h"
#include "core/db/database.h"

#include <QString>
#include <QStringList>

namespace th::receipt {

inline const QString kQrCaption = QStringLiteral("小票二维码");
inline const QString kPictureCaption = QStringLiteral("小票图片");
// Longer texts make a QR code too dense for a till printer to print readably.
inline constexpr int kMaxQrLength = 150;

struct Options {
    QString qr;      // text of the QR code; empty prints none
    QString picture; // file name inside Res/; empty prints none
};

// The set's receipt options; empty ones when none were saved.
Outcome load(Database &db, Options &out);
// Keeps the options (trimmed) in one transaction with its journal entry; nothing
// is written when they are unchanged. A QR text over kMaxQrLength characters or
// a picture that is not a plain picture file name is refused.
Outcome save(Database &db, const Options &options);

// The picture files of the Res/ folder under `programFolder`, sorted.
QStringList pictureFiles(const QString &programFolder);
// "Res/NAME" when `picture` is a plain picture file name and the file is there,
// else empty.
QString picturePath(const QString &programFolder, const QString &picture);

} // namespace th::receipt
