#include "nfce/ProcessamentoNFCe.h"

#include "nfce/EmissaoInterna.h"
#include "nfce/RegistrosNFCe.h"
#include "nfce/contingencia/SubstitutaPendente.h"
#include "nfe/model/NFe.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/webservices/NFeConsulta.h"
#include "nfe/transmission/webservices/NFeRecepcao.h"
#include "nfe/transmission/webservices/WebServices.h"
#include "platform/AtomicFile.h"
#include "platform/Text.h"
#include "records/model/TClassRegistroCompleto.h"

#include <exception>
#include <stdexcept>
#include <string_view>

namespace qv::nfce {

TProcessamentoNFCe::TProcessamentoNFCe(TQvNFe& nfe, TRegistrosNFCe& registros, TDadosMinhaEmpresa empresa,
                                       TParametrosMontagem parametros)
    : nfe_(nfe), registros_(registros), empresa_(std::move(empresa)), parametros_(std::move(parametros)) {}

void TProcessamentoNFCe::log(const Emissao& e, const std::string& texto) {
    try {
        registros_.GravarLog(e.nfRef, texto);
    } catch (const std::exception&) {
        // The log is advisory; the document's state is in its rows and file.
    }
}

void TProcessamentoNFCe::repositorio(const Emissao& e, const char* tipo, const std::string& xml) {
    registros_.GravarRepositorio(e.nfRef, tipo, xml);
}

void TProcessamentoNFCe::status(const Emissao& e, const char* texto) {
    registros_.AtualizarStatusNF(texto, e.registroRef);
}

std::filesystem::path TProcessamentoNFCe::gravarArquivo(const std::string& chave, const std::string& xml) {
    const std::filesystem::path p = std::filesystem::path(nfe_.Configuracoes().Arquivos().PathNFe) / (chave + "-nfe.xml");
    std::filesystem::create_directories(p.parent_path());
    writeFileAtomically(p, xml);
    return p;
}

bool TProcessamentoNFCe::referencias(Emissao& e) {
    if (e.venda.ListaRNotaFiscal.empty()) {
        e.r.xMotivo = "Registro sem nota fiscal";
        return false;
    }
    const TClassRNotaFiscal& nf = e.venda.ListaRNotaFiscal[0];
    e.nfRef = nf.Referencia;
    e.registroRef = nf.Registro_Ref;
    e.numero = nf.Numero;
    return true;
}

bool TProcessamentoNFCe::montar(Emissao& e, const char* etapa, bool gravarChave) {
    if (!referencias(e)) {
        e.r.Estado = TEstadoDocumentoVenda::Rejeitada;
        return false;
    }
    try {
        e.r.Chave = CarregarDadosQV(nfe_, e.venda, empresa_, parametros_);
        e.doc = &nfe_.NotasFiscais().Items(0);
        if (gravarChave)
            registros_.AtualizarChaveProtoc(e.r.Chave, "", parametros_.Agora, e.registroRef);
        e.r.Estado = TEstadoDocumentoVenda::Montada;
        return true;
    } catch (const std::exception& ex) {
        log(e, std::string(etapa) + std::to_string(e.numero) + ". Erro(0): " + ex.what());
        e.r.Estado = TEstadoDocumentoVenda::Rejeitada;
        e.r.xMotivo = ex.what();
        try {
            status(e, "Rejeitada");
        } catch (const std::exception&) {
        }
        return false;
    }
}

// Signs and validates; the signed XML is on disk before anything is sent.
void TProcessamentoNFCe::assinar(Emissao& e) {
    e.doc->Assinar();
    e.doc->Validar();
    e.r.Arquivo = gravarArquivo(e.r.Chave, e.doc->XMLAssinado());
    if (!PastaEmEnvio.empty()) {
        std::filesystem::create_directories(PastaEmEnvio);
        writeFileAtomically(PastaEmEnvio / e.r.Arquivo.filename(), e.doc->XMLAssinado());
    }
    e.r.Estado = TEstadoDocumentoVenda::Assinada;
    repositorio(e, "Assinada_NFE", e.doc->XMLAssinado());
}

void TProcessamentoNFCe::autorizada(Emissao& e) {
    auto& prot = e.doc->NFe().procNFe;
    if (text::trim(prot.chNFe).empty())
        prot.chNFe = e.r.Chave;
    e.r.Estado = TEstadoDocumentoVenda::Emitida;
    e.r.cStat = prot.cStat;
    e.r.xMotivo = prot.xMotivo;
    e.r.Protocolo = prot.nProt;
    e.r.Arquivo = gravarArquivo(e.r.Chave, e.doc->XMLOriginal());
    status(e, "Emitida");
    repositorio(e, "Retorno_NFE", e.doc->XMLOriginal());
    if (!text::trim(prot.nProt).empty()) {
        try {
            registros_.AtualizarChaveProtoc(e.r.Chave, prot.nProt, prot.dhRecbto, e.registroRef);
        } catch (const std::exception&) {
            // The protocol stays in the "Retorno_NFE" row.
        }
        log(e, "Emissão NFe: " + std::to_string(e.numero) + ". Transferido para o servidor da SEFAZ. Protocolo: " +
                   prot.nProt);
        log(e, "Emissão NFe: " + std::to_string(e.numero) + ". Cod.: " + std::to_string(prot.cStat) + " : " +
                   prot.xMotivo);
    }
}

// Denied or cancelled: kept with its protocol, never a sale.
void TProcessamentoNFCe::denegadaOuCancelada(Emissao& e, int cStat, const std::string& motivo) {
    e.r.Estado = noConjunto(Denegadas, cStat) ? TEstadoDocumentoVenda::Denegada : TEstadoDocumentoVenda::Cancelada;
    e.r.cStat = cStat;
    e.r.xMotivo = motivo;
    e.r.Protocolo = e.doc->NFe().procNFe.nProt;
    const std::string xml = e.doc->XMLOriginal().empty() ? e.doc->XMLAssinado() : e.doc->XMLOriginal();
    e.r.Arquivo = gravarArquivo(e.r.Chave, xml);
    repositorio(e, "Retorno_Cancelamento", xml);
    registros_.CancelarRegistroNF(e.registroRef);
    log(e, "Emissão NFe: " + std::to_string(e.numero) + ". Erro(2): " + motivo);
    status(e, "Cancelada");
}

void TProcessamentoNFCe::rejeitada(Emissao& e, int cStat, const std::string& motivo) {
    e.r.Estado = TEstadoDocumentoVenda::Rejeitada;
    e.r.cStat = cStat;
    e.r.xMotivo = motivo;
    repositorio(e, "Ret_NFE", nfe_.WebServices().Enviar().RetornoWS());
    log(e, "Emissão NFe: " + std::to_string(e.numero) + ". Erro(1): " + motivo);
    status(e, "Rejeitada");
}

void TProcessamentoNFCe::pendente(Emissao& e) {
    e.r.Estado = TEstadoDocumentoVenda::Pendente;
    repositorio(e, "Pendente_NFE", e.doc->XMLAssinado());
    status(e, "Pendente");
}

// An open outcome: ask SEFAZ what it holds under the key.
void TProcessamentoNFCe::consultar(Emissao& e) {
    try {
        repositorio(e, "Enviar_NFE", e.doc->XMLAssinado());
        // By the document in the list, so the answer's protocol joins it.
        nfe_.Consultar({}, true);
    } catch (const std::exception& ex) {
        e.r.xMotivo = ex.what();
        return; // stays as it was: pending, to be queried again
    }
    auto& c = nfe_.WebServices().Consulta();
    repositorio(e, "Consulta_NFE", c.RetornoWS());
    if (noConjunto(Autorizadas, c.cStat) && e.doc->Confirmada())
        autorizada(e);
    else if (noConjunto(CanceladasOuDenegadas, c.cStat))
        denegadaOuCancelada(e, c.cStat, c.XMotivo);
    else {
        e.r.cStat = c.cStat;
        e.r.xMotivo = c.XMotivo;
    }
}

void TProcessamentoNFCe::classificarEnvio(Emissao& e, int cStat, const std::string& mensagem) {
    if (noConjunto(Autorizadas, cStat))
        autorizada(e);
    else if (noConjunto(Consultar, cStat)) {
        pendente(e);
        consultar(e);
    } else if (noConjunto(LoteProcessado, cStat) || noConjunto(ConsumoIndevido, cStat)) {
        // No answer for the document, and nothing to query yet: it waits,
        // kept by its key.
        e.r.cStat = cStat;
        e.r.xMotivo = mensagem;
        log(e, "Emissão NFe: " + std::to_string(e.numero) + ". Pendente: " + std::to_string(cStat) + " : " + mensagem);
        pendente(e);
    } else if (noConjunto(CanceladasOuDenegadas, cStat))
        denegadaOuCancelada(e, cStat, mensagem);
    else
        rejeitada(e, cStat, mensagem);
}

TResultadoEmissao TProcessamentoNFCe::EmitirNFCe(TClassRegistroCompleto& venda) {
    Emissao e{venda, {}};
    if (!montar(e, "Carregar NFe: "))
        return e.r;
    etapa("apos_montar", e);
    try {
        repositorio(e, "Emitir_NFE", e.doc->XMLOriginal());
        assinar(e);
    } catch (const std::exception& ex) {
        log(e, "Emissão NFe: " + std::to_string(e.numero) + ". Erro(0): " + ex.what());
        e.r.Estado = TEstadoDocumentoVenda::Rejeitada;
        e.r.xMotivo = ex.what();
        try {
            status(e, "Rejeitada");
        } catch (const std::exception& falha) {
            e.r.ErroBackEnd = falha.what();
        }
        return e.r;
    }

    if (enviar(e))
        return e.r;
    if (!OffLinePermitido)
        return e.r;
    // Nothing left the station: issued offline under a new number, which
    // replaces the attempt as a pending one (its number is then voided).
    return EmitirNFCeOffLine(venda, e.r.Chave);
}

void TProcessamentoNFCe::etapa(const char* nome, const Emissao& e) {
    if (Etapa)
        Etapa(nome, e.r.Chave);
}

bool TProcessamentoNFCe::enviar(Emissao& e) {
    etapa("antes_envio", e);
    auto& envio = nfe_.WebServices().Enviar();
    try {
        nfe_.Enviar(e.registroRef, false, true);
    } catch (const EQvDFeEntregaIncerta& ex) {
        // It may have arrived: query, never void or resend blindly.
        log(e, "Emissão NFe: " + std::to_string(e.numero) + ". Erro(0): " + ex.what());
        e.r.xMotivo = ex.what();
        try {
            pendente(e);
            consultar(e);
        } catch (const std::exception& falha) {
            e.r.ErroBackEnd = falha.what();
        }
        etapa("apos_gravar", e);
        return true;
    } catch (const EQvDFeException& ex) {
        if (envio.cStat == 0 && e.doc->cStat() == 0) {
            log(e, "Emissão NFe: " + std::to_string(e.numero) + ". Erro(0): " + ex.what());
            e.r.xMotivo = ex.what();
            return false;
        }
    }
    etapa("apos_resposta", e);
    // The document's own protocol decides; the lot's code only when there is none.
    const int cStat = e.doc->cStat() != 0 ? e.doc->cStat() : envio.cStat;
    const std::string motivo = e.doc->cStat() != 0 ? e.doc->Msg() : envio.xMotivo;
    try {
        classificarEnvio(e, cStat, motivo);
    } catch (const std::exception& ex) {
        e.r.ErroBackEnd = ex.what();
    }
    etapa("apos_gravar", e);
    return true;
}

TResultadoEmissao TProcessamentoNFCe::RetomarEmissao(const std::filesystem::path& arquivo) {
    TClassRegistroCompleto semVenda;
    Emissao e{semVenda, {}};
    auto& notas = nfe_.NotasFiscais();
    notas.Clear();
    if (!notas.LoadFromFile(arquivo.string()))
        throw std::runtime_error("Falha ao carregar " + arquivo.string());
    e.doc = &notas.Items(0);
    e.r.Chave = text::digitsOnly(e.doc->NFe().infNFe.ID);
    const bool offLine = e.doc->NFe().Ide.tpEmis == nfe::TfisTipoEmissao::teOffLine;
    auto nf = registros_.BuscarNotaFiscal("chave=" + e.r.Chave);
    if (!nf && offLine) {
        // Stopped before the back end took the re-issue's key: the header the
        // back end renumbered for it holds exactly its number, and still the
        // key of the attempt it replaces.
        const auto& ide = e.doc->NFe().Ide;
        nf = registros_.BuscarNotaFiscal("numero=" + std::to_string(ide.nNF) + "&serie=" +
                                         std::to_string(ide.serie) + "&modelo=65");
        if (nf) {
            const std::string anterior = text::trim(nf->Chave);
            if (anterior.size() == 44 && anterior != e.r.Chave) {
                registros_.AtualizarChaveSubstituta(e.r.Chave, anterior, ide.dhCont, nf->RegistroRef);
                e.r.ChavePendente = anterior;
            } else {
                registros_.AtualizarChaveProtoc(e.r.Chave, "", ide.dhCont, nf->RegistroRef);
            }
        }
    }
    if (!nf) {
        // An attempt the sale was re-issued over: its substitute is the
        // header that keeps its key as the one it replaced.
        if (auto substituta = registros_.BuscarNotaFiscal("chavesubstituida=" + e.r.Chave);
            substituta && PodeSubstituir(e.r.Chave, text::trim(substituta->Chave)))
            e.r.ChaveSubstituta = text::trim(substituta->Chave);
        return e.r;
    }
    e.nfRef = nf->Referencia;
    e.registroRef = nf->RegistroRef;
    e.numero = nf->Numero;
    e.r.Arquivo = std::filesystem::path(nfe_.Configuracoes().Arquivos().PathNFe) / arquivo.filename();
    if (offLine) {
        // Issued offline; storing it again is harmless, a lost store is not.
        status(e, "Emitida");
        repositorio(e, "Retorno_NFE_OffLine", e.doc->XMLOriginal());
        e.r.Estado = TEstadoDocumentoVenda::OffLine;
        return e.r;
    }
    if (nf->Numero > 0 && nf->Numero != e.doc->NFe().Ide.nNF) {
        completarReemissao(e, *nf);
        return e.r;
    }
    e.r.Estado = TEstadoDocumentoVenda::Pendente;
    consultar(e);
    // Not at SEFAZ: the same document again; refused, it waits for the next start.
    if (e.r.Estado == TEstadoDocumentoVenda::Pendente && nfe_.WebServices().Consulta().cStat == 217)
        enviar(e);
    if (!e.r.ErroBackEnd.empty())
        throw std::runtime_error(e.r.ErroBackEnd);
    return e.r;
}

void TProcessamentoNFCe::contingencia(Emissao& e) {
    nfe::TIde& ide = e.doc->NFe().Ide;
    ide.tpEmis = nfe::TfisTipoEmissao::teOffLine;
    ide.dhCont = parametros_.Agora;
    ide.xJust = "Emitido em Contingência por falha na comunicação";
    e.doc->GerarXML();
    e.r.Chave = text::digitsOnly(e.doc->NFe().infNFe.ID);
}

// The document is on disk before the back end names its key: a stop in
// between leaves a copy whose key no header holds, which the start gives to
// the header holding its number. The back end takes the new key and the
// pending one's in one write, so the renumbering, the new key and its file
// are seen together from the next start.
void TProcessamentoNFCe::emitidaOffLine(Emissao& e, const std::string& chavePendente) {
    assinar(e);
    etapa("apos_assinar", e);
    if (chavePendente.empty() || chavePendente == e.r.Chave)
        registros_.AtualizarChaveProtoc(e.r.Chave, "", parametros_.Agora, e.registroRef);
    else
        registros_.AtualizarChaveSubstituta(e.r.Chave, chavePendente, parametros_.Agora, e.registroRef);
    e.r.ChavePendente = chavePendente;
    etapa("apos_numerar", e);
    e.r.Estado = TEstadoDocumentoVenda::OffLine;
    status(e, "Emitida");
    repositorio(e, "Retorno_NFE_OffLine", e.doc->XMLAssinado());
    log(e, "Emitida NFe OffLine: " + std::to_string(e.numero));
    etapa("apos_gravar", e);
}

// Renumbered for an offline re-issue that a stop cut short before its
// document was signed: the header's number is the sale's now and must not go
// unused. The re-issue is made from the pending document loaded (the same
// sale, its code and emission time), under the header's number; the pending
// copy stays, to be resolved by the worker.
void TProcessamentoNFCe::completarReemissao(Emissao& e, const TNotaFiscalRegistrada& nf) {
    const std::string pendente = e.r.Chave;
    e.doc->NFe().Ide.nNF = nf.Numero;
    e.doc->GerarXML();
    repositorio(e, "Emitir_NFE_OffLine", e.doc->XMLOriginal());
    contingencia(e);
    emitidaOffLine(e, pendente);
}

TResultadoEmissao TProcessamentoNFCe::EmitirNFCeOffLine(TClassRegistroCompleto& venda,
                                                        const std::string& chavePendente) {
    Emissao e{venda, {}};
    if (!venda.ListaRNotaFiscal.empty()) {
        TClassRNotaFiscal& nf = venda.ListaRNotaFiscal[0];
        // A new number from the back end: the online attempt's number may be
        // known to SEFAZ and is never reused. A stop from here until the
        // back end takes the new key leaves the header with the new number
        // and the pending key, which the next start completes.
        try {
            nf.Numero = registros_.NovoNumeroNFCe(nf.Registro_Ref, nf.Numero);
        } catch (const std::exception& ex) {
            e.r.Estado = TEstadoDocumentoVenda::Pendente;
            e.r.xMotivo = ex.what();
            return e.r;
        }
    }
    etapa("apos_renumerar", e);
    if (!montar(e, "Carregar NFe OffLine: ", false))
        return e.r;
    try {
        repositorio(e, "Emitir_NFE_OffLine", e.doc->XMLOriginal());
        contingencia(e);
        emitidaOffLine(e, chavePendente);
    } catch (const std::exception& ex) {
        log(e, "Emissão NFe OffLine: " + std::to_string(e.numero) + ". Erro(0): " + ex.what());
        e.r.xMotivo = ex.what();
        if (e.r.Estado != TEstadoDocumentoVenda::OffLine)
            e.r.Estado = TEstadoDocumentoVenda::Rejeitada;
    }
    return e.r;
}

} // namespace qv::nfce
