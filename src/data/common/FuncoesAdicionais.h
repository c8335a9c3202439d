#pragma once

#include "data/common/Tributacao.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Conversions between typed or received text and numbers, dates and
// fixed-layout texts, always in the fixed Brazilian format. The readers never
// raise: bad text reads as 0 or as an empty text. Stateless; every data
// module and several screens own one.
class TFuncoesAdicionais {
public:
    // Readers of numbers.
    std::string STR_LIMPA(std::string_view St) const;
    std::string SoNumero_FLOAT(std::string_view St) const;
    std::string SoNumero_Inteiro(std::string_view St) const;
    double STR_FLOAT(std::string_view St) const;
    std::int32_t STR_INT(std::string_view St) const;

    // Writers of numbers: fixed point, right-aligned in DIGITOS characters.
    std::string FLOAT_STR(double St, int DIGITOS) const;
    std::string xFLOAT_STR(double St, int DIGITOS, int DECIMAIS) const;
    // Point-decimal form for XML and server filters: "1234.50".
    std::string Numero(double F, int Digitos) const;
    std::string MySQLInternalFloatToStr(double F) const;

    // Dates.
    std::string MySQLInternalDateTimeToStr(DateTime F) const;
    std::string MySQLInternalDateToStr(DateTime F) const;
    // Raises ConversionError for calendar values out of range.
    DateTime MySQLInternalStrToDateTime(std::string_view S) const;
    DateTime DataHoraXML(std::string_view Texto) const;
    std::string dataMesAno(DateTime data) const;
    std::string dataPreenche(DateTime data) const;
    std::string DATE_STR(std::string_view St) const;

    // Fixed-layout texts.
    std::string PreZeros(std::string_view S, int Tamanho) const;
    std::string Preenche(std::string_view Texto, int Tamanho) const;
    std::string STR_TAMANHO(bool Direita, std::string_view St, int Tamanho) const;
    std::string AJUSTE_CPF_CNPJ(std::string_view CPF_CNPJ) const;
    std::string AjusteLinhaSemAcentos(std::string_view Linha) const;

    // Consistency of a tax rule and one of its items; empty when all agree,
    // else one message per problem, each followed by CR. Either may be null.
    std::string ValidarTributacaoProduto(const tributacao::TClassTributacao* Tributacao,
                                         const tributacao::TClassTributacao_Item* Tributacao_Item) const;
};

} // namespace qv
