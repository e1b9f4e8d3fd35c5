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
    return settings;
}

} // namespace telim
