#include "nfce/contingencia/RetornoContingencia.h"

#include "nfce/RegistrosNFCe.h"
#include "nfce/contingencia/ContingenciaNFCe.h"
#include "nfce/contingencia/SubstitutaPendente.h"
#include "nfe/model/reader/TLeitor.h"
#include "platform/Text.h"

#include <stdexcept>

namespace qv::nfce {

namespace {

bool soDigitos(const std::string& s) { return !s.empty() && text::digitsOnly(s) == s; }

std::string campo(const std::string& xml, std::string_view tag) {
    nfe::TLeitor l;
    l.SetArquivo(xml);
    l.SetGrupo(xml);
    return text::trim(l.rCampoTexto(tag));
}

DateTime dataHora(const std::string& xml, std::string_view tag) {
    nfe::TLeitor l;
    l.SetArquivo(xml);
    l.SetGrupo(xml);
    try {
        return l.rCampoData(nfe::TfisTipoCampo::tcDatHor, tag);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

void TRetornoContingencia::Ligar(TContingenciaNFCe& worker) {
    worker.OnAtualizaTransmissaoOffLine = [this](const std::string& chave, const std::string& xml) {
        GravarRetornoContingencia(chave, xml, "Retorno_NFE");
    };
    worker.OnDenegadaOffLine = [this](const std::string& chave, const std::string& xml) {
        GravarRetornoContingencia(chave, xml, "Ret_NFE");
    };
    worker.OnLocalizarSubstituta = [this](const std::string& chavePendente) {
        return LocalizarSubstituta(chavePendente);
    };
    worker.OnAtualizaTransmissaoPendente = [this](char tipo, const std::string& chave, const std::string& xml,
                                                  const std::string& chaveSubstituta) {
        GravarRetornoContingencia(chave, xml, tipo == 'I' ? "Retorno_Inutilizacao" : "Retorno_Cancelamento",
                                  chaveSubstituta);
    };
}

std::string TRetornoContingencia::LocalizarSubstituta(const std::string& chavePendente) {
    if (chavePendente.size() != 44 || !soDigitos(chavePendente))
        return {};
    const auto nf = registros_.BuscarNotaFiscal("chavesubstituida=" + chavePendente);
    const std::string chave = nf ? text::trim(nf->Chave) : std::string();
    return PodeSubstituir(chavePendente, chave) ? chave : std::string();
}

TNotaFiscalRegistrada TRetornoContingencia::porChave(const std::string& chave) {
    if (chave.size() != 44 || !soDigitos(chave))
        return {};
    return registros_.BuscarNotaFiscal("chave=" + chave).value_or(TNotaFiscalRegistrada{});
}

// The header keeps the series as the sale has it ("1"), the key pads it ("001").
TNotaFiscalRegistrada TRetornoContingencia::porNumero(const std::string& serie, int numero) {
    if (!soDigitos(serie) || numero <= 0)
        return {};
    return registros_
            .BuscarNotaFiscal("numero=" + std::to_string(numero) + "&serie=" + std::to_string(std::stoi(serie)) +
                              "&modelo=65")
            .value_or(TNotaFiscalRegistrada{});
}

void TRetornoContingencia::GravarRetornoContingencia(const std::string& chave, const std::string& xml,
                                                     const std::string& tag, const std::string& chaveSubstituta) {
    // Access key: series at 22, number at 25; voiding identifier (digits):
    // series at 20, number at 23.
    const bool eChave = chave.size() > 43;
    if (!soDigitos(chave) || chave.size() < (eChave ? 34u : 32u))
        throw std::runtime_error("Chave inválida no retorno da contingência: " + chave);
    const std::string serie = chave.substr(eChave ? 22 : 20, 3);
    const int numero = std::stoi(chave.substr(eChave ? 25 : 23, 9));

    TNotaFiscalRegistrada nf;
    // The voided number's own header, when one still carries it.
    bool doNumero = false;
    if (tag == "Retorno_Cancelamento") {
        const std::string ref = campo(xml, "chNFeRef");
        nf = porChave(ref.empty() ? chaveSubstituta : ref); // the substitute: the sale that stands
    } else if (tag == "Retorno_Inutilizacao") {
        nf = porChave(chaveSubstituta);
        if (nf.Referencia <= 0) {
            nf = porNumero(serie, numero); // exactly that number; numbers are never reused
            doNumero = true;
        }
    } else {
        nf = porChave(chave);
    }

    registros_.GravarRepositorio(nf.Referencia, tag, xml);

    if (tag == "Retorno_Cancelamento") {
        RegistrarCancelamentoSubstituicao(numero, nf.Referencia, nf.ValorTotal);
    } else if (tag == "Retorno_Inutilizacao") {
        RegistrarInutilizacaoSubstituicao(numero, nf.Referencia, nf.ValorTotal);
        // Only a header still carrying the voided number is that document;
        // the substitute's sale stands.
        if (doNumero && nf.RegistroRef > 0) {
            registros_.AtualizarStatusNF("Inutilizada", nf.RegistroRef);
            registros_.LimparReferenciaNF(nf.RegistroRef);
        }
    } else if (nf.RegistroRef > 0) {
        const std::string protocolo = campo(xml, "nProt");
        const std::string motivo = campo(xml, "xMotivo");
        if (!protocolo.empty())
            registros_.AtualizarChaveProtoc(chave, protocolo, dataHora(xml, "dhRecbto"), nf.RegistroRef);
        if (tag == "Retorno_NFE") {
            registros_.AtualizarStatusNF("Emitida", nf.RegistroRef);
            registros_.GravarLog(nf.Referencia, "Emissão NFe: " + std::to_string(numero) +
                                                        ". Transferido para o servidor da SEFAZ. Protocolo: " +
                                                        protocolo);
        } else {
            // Denied: kept with its protocol, never a sale.
            registros_.CancelarRegistroNF(nf.RegistroRef);
            registros_.GravarLog(nf.Referencia, "Emissão NFe: " + std::to_string(numero) + ". Erro(2): " + motivo);
            registros_.AtualizarStatusNF("Cancelada", nf.RegistroRef);
        }
    }
}

void TRetornoContingencia::RegistrarCancelamentoSubstituicao(int numero, int notaFiscalRef, Currency valorTotal) {
    registros_.GravarLog(notaFiscalRef, "Cancelamento por Substituição Homologado NFe: " + std::to_string(numero) +
                                                ". Valor original: " + text::trim(valorTotal.toPointString(2)));
}

void TRetornoContingencia::RegistrarInutilizacaoSubstituicao(int numero, int notaFiscalRef, Currency valorTotal) {
    registros_.GravarLog(notaFiscalRef, "Inutilização por Substituição Homologado NFe: " + std::to_string(numero) +
                                                ". Valor original: " + text::trim(valorTotal.toPointString(2)));
}

} // namespace qv::nfce
