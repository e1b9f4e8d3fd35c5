#include "qt/FormSettingsLoader.h"

#include <QSettings>

namespace telim {

namespace {
void readInto(const QSettings& store, const char* key, std::string& value) {
    const QString text = store.value(QString::fromLatin1(key)).toString();
    if (!text.isEmpty()) value = text.toStdString();
}
} // namespace

FormSettings FormSettingsLoader::load(const QSettings& store) {
    FormSettings settings;
    readInto(store, "unlock/power", settings.codes.power);
    readInto(store, "unlock/lab", settings.codes.lab);
    readInto(store, "unlock/sysCode", settings.codes.sysCode);
    readInto(store, "web/address", settings.webAddress);
    // The remote read command byte of the modem family in use (0..255; default 3).
    bool ok = false;
    const int byte = store.value(QStringLiteral("remote/readCommandByte")).toInt(&ok);
    if (ok && byte >= 0 && byte <= 255)
        settings.remoteReadCommandByte = static_cast<std::uint8_t>(byte);
    // The window asks before changes on screen are replaced, and keeps what it reads and
    // writes in the user's history, unless these say false.
    settings.askBeforeDiscard = store.value(QStringLiteral("ui/askBeforeDiscard"), true).toBool();
    settings.keepHistory = store.value(QStringLiteral("history/keep"), true).toBool();
    return settings;
}

} // namespace telim
