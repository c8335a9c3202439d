#include "printing/boleto/RegrasBoleto.h"

#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

namespace qv::boleto {

std::string listaIds(const std::vector<std::string>& referencias) {
    std::string s;
    for (const auto& r : referencias)
        if (!text::trim(r).empty())
            s += text::trim(r) + ";";
    return s;
}

std::string especieDoc(const std::string& especieDocumento) {
    const auto traco = especieDocumento.find('-');
    if (traco == std::string::npos)
        return {};
    return text::trim(especieDocumento.substr(0, traco));
}

DocumentoSacado documentoSacado(const std::string& cnpj, const std::string& cpf) {
    const std::string d = text::digitsOnly(cnpj);
    if (d.size() >= 14)
        return {d, TQvPessoa::pJuridica};
    return {text::digitsOnly(cpf), TQvPessoa::pFisica};
}

TQvTipoDesconto tipoDesconto(Currency valorDesconto, const std::string& tipoDescontoConta) {
    if (valorDesconto <= Currency())
        return TQvTipoDesconto::tdNaoConcederDesconto;
    const std::string t = text::trim(tipoDescontoConta);
    if (t == "0")
        return TQvTipoDesconto::tdPercentualSobreValorNominalDiaCorrido;
    if (t == "1")
        return TQvTipoDesconto::tdPercentualAteDataInformada;
    return TQvTipoDesconto::tdNaoConcederDesconto;
}

bool entraNaRemessa(int cobranca, int cancelamento) {
    return (cobranca == 0 && cancelamento == 0) || (cobranca > 0 && cancelamento < 0);
}

unsigned corRemessa(const std::string& numRemessa) {
    return text::trim(numRemessa).empty() ? CorVerde : CorLaranja;
}

unsigned corRetorno(const std::string& status) {
    if (status == StatusAExecutar)
        return CorVerde;
    if (status == StatusJaExecutado)
        return CorLaranja;
    return CorVermelho;
}

bool podeEmitir(const ParcelaBoleto& p) {
    return !text::trim(p.Referencia).empty() && p.TipoRegistro == "C" && p.ModeloRegistro != "PD" &&
           text::upper(p.TipoDocumento_Desc).find("BOLETO") != std::string::npos;
}

bool emitirBloqueadoPorExecucao(const std::string& executado) {
    return text::upper(text::trim(executado)) == "SIM";
}

void montarRemessa(Dataset& boletos, Dataset& remessa, DateTime hoje) {
    remessa.emptyDataset();
    if (!boletos.isActive() || boletos.isEmpty())
        return;
    boletos.first();
    if (boletos.fieldByName("Referencia").asInteger() <= 0)
        return;
    for (; !boletos.eof(); boletos.next()) {
        const int cobranca = boletos.fieldByName("NumeroRemessa_Cobranca").asInteger();
        if (!entraNaRemessa(cobranca, boletos.fieldByName("NumeroRemessa_Cancelamento").asInteger()))
            continue;
        auto texto = [&](const char* c) { return boletos.fieldByName(c).asString(); };
        remessa.append();
        remessa.fieldByName("CheckItem").setBoolean(false);
        remessa.fieldByName("Referencia").setInteger(boletos.fieldByName("Referencia").asInteger());
        remessa.fieldByName("Registro_Ref").setInteger(boletos.fieldByName("Registro_Ref").asInteger());
        remessa.fieldByName("Empresa").setString(texto("Empresa_Ref") + " - " + texto("Empresa_Razao"));
        remessa.fieldByName("Banco").setString(texto("Banco_Ref") + " - " + texto("Banco_Desc"));
        const DateTime impressao = boletos.fieldByName("DataImpressao").asDateTime();
        remessa.fieldByName("Emissao").setDateTime(impressao.milliseconds() == 0 || boletos.fieldByName("DataImpressao").isNull()
                                                       ? hoje.datePart()
                                                       : impressao.datePart());
        remessa.fieldByName("Vencimento").setDateTime(boletos.fieldByName("Vencimento").asDateTime().datePart());
        remessa.fieldByName("Valor").setCurrency(boletos.fieldByName("Valor").asCurrency());
        if (cobranca >= 1)
            remessa.fieldByName("NumRemessa").setInteger(cobranca);
        remessa.post();
    }
    remessa.first();
}

Currency totalAExecutar(Dataset& retorno) {
    Currency total;
    if (!retorno.isActive())
        return total;
    for (retorno.first(); !retorno.eof(); retorno.next())
        if (text::trim(retorno.fieldByName("Status").asString()) == StatusAExecutar)
            total += retorno.fieldByName("Valor").asCurrency() + retorno.fieldByName("Juros").asCurrency();
    retorno.first();
    return total;
}

bool temAExecutar(Dataset& retorno) {
    if (!retorno.isActive())
        return false;
    bool tem = false;
    for (retorno.first(); !retorno.eof() && !tem; retorno.next())
        tem = text::trim(retorno.fieldByName("Status").asString()) == StatusAExecutar;
    retorno.first();
    return tem;
}

} // namespace qv::boleto
