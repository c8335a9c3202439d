#include "data/common/ConversionError.h"
#include "data/common/FuncoesAdicionais.h"

#include "platform/Clock.h"
#include "platform/Text.h"

namespace qv {

std::string TFuncoesAdicionais::MySQLInternalDateTimeToStr(DateTime F) const {
    return F.toSqlDateTime();
}

std::string TFuncoesAdicionais::MySQLInternalDateToStr(DateTime F) const {
    return F.toSqlDate();
}

DateTime TFuncoesAdicionais::MySQLInternalStrToDateTime(std::string_view S) const {
    const int year = STR_INT(text::copy(S, 1, 4));
    const int month = STR_INT(text::copy(S, 6, 2));
    const int day = STR_INT(text::copy(S, 9, 2));
    const int hour = STR_INT(text::copy(S, 12, 2));
    const int minute = STR_INT(text::copy(S, 15, 2));
    const int second = STR_INT(text::copy(S, 18, 2));
    DateTime date;
    if (year != 0 && month != 0 && day != 0) {
        const auto encoded = DateTime::fromDate(year, month, day);
        if (!encoded) {
            throw ConversionError("Data inválida: " + std::string(S));
        }
        date = *encoded;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        throw ConversionError("Hora inválida: " + std::string(S));
    }
    return date.addMilliseconds((hour * 3600LL + minute * 60LL + second) * 1000LL);
}

DateTime TFuncoesAdicionais::DataHoraXML(std::string_view Texto) const {
    if (Texto.empty()) {
        return DateTime();
    }
    const std::string rebuilt = text::copy(Texto, 1, 4) + "-" + text::copy(Texto, 6, 2) + "-" +
                                text::copy(Texto, 9, 2) + " " + text::copy(Texto, 12, 8);
    try {
        return MySQLInternalStrToDateTime(rebuilt);
    } catch (const ConversionError&) {
        return DateTime();
    }
}

std::string TFuncoesAdicionais::dataMesAno(DateTime data) const {
    return data.format("mmyyyy");
}

std::string TFuncoesAdicionais::dataPreenche(DateTime data) const {
    return data.format("yyyymmdd");
}

std::string TFuncoesAdicionais::DATE_STR(std::string_view St) const {
    const std::string s = text::trim(St);
    if (s.find(' ') == std::string::npos) {
        if (const auto date = DateTime::parseBrazilian(s)) {
            return date->toBrazilianDate();
        }
    }
    return currentClock().now().toBrazilianDate();
}

} // namespace qv
