#include "check_window/pdf_font_tags.h"

#include <QByteArray>
#include <QIODevice>
#include <map>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>

namespace check_window {

bool tagSubsetFonts(const QByteArray &pdf, QIODevice &device)
{
    std::string tagged;
    try {
        QPDF file;
        file.processMemoryFile("report", pdf.constData(), std::size_t(pdf.size()));
        std::map<std::string, std::string> names;
        auto tag = [&names](QPDFObjectHandle dict, const char *key) {
            QPDFObjectHandle name = dict.getKey(key);
            if (!name.isName() || name.getName().find('+') != std::string::npos)
                return;
            auto [it, added] = names.try_emplace(name.getName());
            if (added) {
                std::string prefix = "PRAAAA";
                for (std::size_t n = names.size() - 1, i = prefix.size(); n > 0 && i > 2; n /= 26)
                    prefix[--i] = char('A' + n % 26);
                it->second = "/" + prefix + "+" + name.getName().substr(1);
            }
            dict.replaceKey(key, QPDFObjectHandle::newName(it->second));
        };
        for (QPDFObjectHandle object : file.getAllObjects()) {
            if (!object.isDictionary())
                continue;
            QPDFObjectHandle type = object.getKey("/Type");
            if (type.isNameAndEquals("/Font") && object.getKey("/Subtype").isNameAndEquals("/CIDFontType2"))
                tag(object, "/BaseFont");
            else if (type.isNameAndEquals("/Font") && object.getKey("/Subtype").isNameAndEquals("/Type0"))
                tag(object, "/BaseFont");
            else if (type.isNameAndEquals("/FontDescriptor") && object.hasKey("/FontFile2"))
                tag(object, "/FontName");
        }
        QPDFWriter writer(file);
        writer.setOutputMemory();
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
        const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
        tagged.assign(reinterpret_cast<const char *>(bytes->getBuffer()), bytes->getSize());
    } catch (const std::exception &) {
        return false;
    }
    return device.write(tagged.data(), qint64(tagged.size())) == qint64(tagged.size());
}

} // namespace check_window
