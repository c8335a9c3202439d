#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/util/DataHoraFuso.h"

#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/validation/Estados.h"
#include "nfe/model/writer/TimeZoneConf.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/component/DFeDANFeReport.h"
#include "nfe/transmission/component/QRCodeNFCe.h"
#include "nfe/transmission/config/SchemaNFe.h"
#include "nfe/transmission/mail/QvMail.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <sstream>

namespace qv {

using nfe::TStatusQvNFe;

namespace {

// The plain-text twin of an HTML body: every markup tag dropped.
std::string semMarcacao(const std::string& linha) {
    std::string r;
    bool dentro = false;
    for (char c : linha) {
        if (c == '<')
            dentro = true;
        else if (c == '>' && dentro)
            dentro = false;
        else if (!dentro)
            r += c;
    }
    return r;
}

} // namespace

TQvDFeDANFeReport::~TQvDFeDANFeReport() {
    if (qvNFe_ && qvNFe_->danfe_ == this)
        qvNFe_->danfe_ = nullptr;
}

TQvNFe::TQvNFe()
    : notasFiscais_(std::make_unique<TNotasFiscais>(*this)), cartaCorrecao_(std::make_unique<TCartaCorrecao>()),
      eventoNFe_(std::make_unique<TEventoNFe>()), inutNFe_(std::make_unique<TinutNFe>()),
      webServices_(std::make_unique<TWebServices>(*this, *notasFiscais_, *eventoNFe_)) {}

TQvNFe::~TQvNFe() {
    setDANFE(nullptr);
}

void TQvNFe::setDANFE(TQvDFeDANFeReport* d) {
    if (d == danfe_)
        return;
    if (danfe_ && danfe_->qvNFe_ == this)
        danfe_->qvNFe_ = nullptr;
    danfe_ = d;
    if (d) {
        if (d->qvNFe_ && d->qvNFe_ != this)
            d->qvNFe_->danfe_ = nullptr;
        d->qvNFe_ = this;
    }
}

bool TQvNFe::CstatConfirmada(int AValue) {
    return AValue == 100 || AValue == 150;
}

bool TQvNFe::CstatProcessado(int AValue) {
    return CstatConfirmada(AValue) || CstatDenegada(AValue);
}

bool TQvNFe::CstatCancelada(int AValue) {
    return AValue == 101 || AValue == 135 || AValue == 151 || AValue == 155;
}

bool TQvNFe::CstatDenegada(int AValue) {
    return AValue == 110 || AValue == 301 || AValue == 302 || AValue == 303;
}

bool TQvNFe::EhAutorizacao(conf::TfisVersaoDF AVersao, conf::TfisModeloDF AModelo, int AUFCodigo) {
    using V = conf::TfisVersaoDF;
    if (AVersao == V::ve310)
        return !(AModelo == conf::TfisModeloDF::moNFCe && AUFCodigo == 13);
    return AVersao == V::ve400;
}

std::string TQvNFe::LerURLDeParams(const std::string& ModeloDFe, const std::string& UF,
                                   conf::TfisTipoAmbiente Ambiente, const std::string& NomeServico,
                                   double VersaoBase) {
    CarregarParamsServicos();
    double versao = VersaoBase;
    std::string url, servico, acao;
    Servicos().LerServicoDeParams(ModeloDFe, UF, Ambiente == conf::TfisTipoAmbiente::taHomologacao, NomeServico,
                                  versao, url, servico, acao);
    return url;
}

namespace {
// A layout version outside the list raises the converter's own error.
double versaoLayout(double Versao) {
    bool ok = true;
    nfe::DblToVersaoDF(ok, Versao);
    return Versao;
}
} // namespace

std::string TQvNFe::GetURLConsultaNFCe(int CUF, conf::TfisTipoAmbiente TipoAmbiente, double Versao) {
    const auto v = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, versaoLayout(Versao));
    return LerURLDeParams("NFCe", nfe::UFDoCodigo(CUF), TipoAmbiente, "URL-ConsultaNFCe", NumeroVersaoQRCode(v));
}

std::string TQvNFe::GetURLQRCode(int CUF, conf::TfisTipoAmbiente TipoAmbiente, const std::string& AChaveNFe,
                                 const std::string& Destinatario, DateTime DataHoraEmissao, Currency ValorTotalNF,
                                 Currency ValorTotalICMS, const std::string& DigestValue, double Versao) {
    auto& cfg = Configuracoes();
    TDadosQRCodeNFCe d;
    d.versao = AjustarVersaoQRCode(cfg.Geral().VersaoQRCode, versaoLayout(Versao));
    // The token is checked before any lookup, so a missing CSC is the message the user sees.
    ValidarCSC(cfg.Geral().IdCSC(), cfg.Geral().CSC());
    const std::string uf = nfe::UFDoCodigo(CUF);
    d.URLBase = LerURLDeParams("NFCe", uf, TipoAmbiente, "URL-QRCode", NumeroVersaoQRCode(d.versao));
    d.cUF = CUF;
    d.homologacao = TipoAmbiente == conf::TfisTipoAmbiente::taHomologacao;
    d.chave = AChaveNFe;
    d.destinatario = Destinatario;
    d.dataHoraEmissao = nfe::DataHoraComOffset(DataHoraEmissao, uf, cfg.WebServices().TimeZoneConf);
    d.diaEmissao = DataHoraEmissao.parts().day;
    d.vNF = ValorTotalNF;
    d.vICMS = ValorTotalICMS;
    d.digestValue = DigestValue;
    d.idCSC = cfg.Geral().IdCSC();
    d.CSC = cfg.Geral().CSC();
    return MontarQRCodeNFCe(d);
}

std::string TQvNFe::GerarNomeArqSchema(nfe::TLayOut ALayOut, double& VersaoServico) {
    return Schemas().GerarNomeArqSchema(ALayOut, VersaoServico);
}

TQvDFeDANFeReport& TQvNFe::danfeObrigatorio() {
    return *danfe_;
}

#define QV_DANFE_OU_RETORNA()                                                                                      \
    if (!danfe_) {                                                                                                 \
        GerarException("Componente DANFE não associado.");                                                       \
        return;                                                                                                    \
    }

void TQvNFe::ImprimirEvento() {
    QV_DANFE_OU_RETORNA();
    danfeObrigatorio().ImprimirEVENTO(nullptr);
}

void TQvNFe::ImprimirEventoPDF() {
    QV_DANFE_OU_RETORNA();
    danfeObrigatorio().ImprimirEVENTOPDF(nullptr);
}

void TQvNFe::ImprimirInutilizacao() {
    QV_DANFE_OU_RETORNA();
    danfeObrigatorio().ImprimirINUTILIZACAO(nullptr);
}

void TQvNFe::ImprimirInutilizacaoPDF() {
    QV_DANFE_OU_RETORNA();
    danfeObrigatorio().ImprimirINUTILIZACAOPDF(nullptr);
}

#undef QV_DANFE_OU_RETORNA

void TQvNFe::EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                         const std::vector<std::string>& sMensagem, const std::vector<std::string>& sCC,
                         const std::vector<std::string>& Anexos, const std::string* StreamNFe,
                         const std::string& NomeArq, const std::vector<std::string>& sReplyTo,
                         const std::vector<std::string>& sBCC) {
    SetStatus(TStatusQvNFe::stNFeEmail);
    struct Ocioso {
        TQvNFe& c;
        ~Ocioso() { c.SetStatus(TStatusQvNFe::stIdle); }
    } ocioso{*this};
    if (!mail_)
        throw EQvDFeException("Componente QvMail não associado");
    TQvMail& m = *mail_;
    m.Clear();
    m.AddAddress(sPara, {});
    m.Subject = sAssunto;
    if (!sMensagem.empty()) {
        m.Body = sMensagem;
        for (const auto& l : sMensagem)
            m.AltBody.push_back(semMarcacao(l));
    }
    m.ClearAttachments();
    if (StreamNFe)
        m.AddAttachment(*StreamNFe, NomeArq, "attachment");
    for (const auto& a : Anexos)
        m.AddAttachmentFile(a, {}, "attachment");
    for (const auto& e : sCC)
        m.AddCC(e, {});
    for (const auto& e : sBCC)
        m.AddBCC(e);
    for (const auto& e : sReplyTo)
        m.AddReplyTo(e, {});
    m.Send();
}

bool TQvNFe::Enviar(int ALote, bool Imprimir, bool Sincrono, bool Zipado) {
    return Enviar(std::to_string(ALote), Imprimir, Sincrono, Zipado);
}

bool TQvNFe::Enviar(const std::string& ALote, bool Imprimir, bool Sincrono, bool Zipado) {
    webServices_->Enviar().Clear();
    webServices_->Retorno().Clear();
    // A handled error stops here: a batch that failed its checks is never sent.
    if (notasFiscais_->empty()) {
        GerarException("ERRO: Nenhuma NF-e adicionada ao Lote");
        return false;
    }
    if (notasFiscais_->Count() > 50) {
        GerarException("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                       std::to_string(notasFiscais_->Count()));
        return false;
    }
    notasFiscais_->Assinar();
    notasFiscais_->Validar();
    const bool ok = webServices_->Envia(ALote, Sincrono, Zipado);
    if (ok && Imprimir && danfe_)
        for (int i = 0; i < notasFiscais_->Count(); ++i)
            if (notasFiscais_->Items(i).Confirmada())
                notasFiscais_->Items(i).Imprimir();
    return ok;
}

bool TQvNFe::Consultar(const std::string& AChave, bool AExtrairEventos) {
    if (notasFiscais_->empty() && AChave.empty()) {
        GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
        return false;
    }
    auto& consulta = webServices_->Consulta();
    consulta.ExtrairEventos = AExtrairEventos;
    // True only when every key queried is known to SEFAZ as authorised,
    // denied or cancelled: an unknown key is not a success.
    if (!AChave.empty()) {
        notasFiscais_->Clear();
        consulta.setNFeChave(AChave);
        return consulta.Executar();
    }
    bool ok = true;
    for (int i = 0; i < notasFiscais_->Count(); ++i) {
        consulta.setNFeChave(notasFiscais_->Items(i).NumID());
        ok = consulta.Executar() && ok;
    }
    return ok;
}

bool TQvNFe::Cancelamento(const std::string& AJustificativa, int ALote) {
    if (notasFiscais_->empty()) {
        GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!");
        return false;
    }
    auto& consulta = webServices_->Consulta();
    for (int i = 0; i < notasFiscais_->Count(); ++i) {
        NotaFiscal& n = notasFiscais_->Items(i);
        consulta.setNFeChave(n.NumID());
        if (!consulta.Executar()) {
            GerarException(consulta.Msg());
            return false;
        }
        const std::string chave = consulta.NFeChave();
        eventoNFe_->Evento.clear();
        auto& e = eventoNFe_->New().InfEvento;
        e.CNPJ = n.NFe().Emit.CNPJCPF;
        const std::string uf = chave.substr(0, 2);
        e.setcOrgao(text::digitsOnly(uf) == uf ? std::atoi(uf.c_str()) : 0);
        e.dhEvento = ParaFusoConfigurado(currentClock().now(), Configuracoes().WebServices());
        e.tpEvento = nfe::TfisTpEvento::teCancelamento;
        e.chNFe = chave;
        e.detEvento.nProt = consulta.Protocolo;
        e.detEvento.xJust = AJustificativa;
        try {
            if (!EnviarEvento(ALote))
                return false;
        } catch (const std::exception&) {
            GerarException(webServices_->EnvEvento().EventoRetorno().xMotivo);
            return false;
        }
        // A processed batch whose cancellation was refused cancelled nothing.
        const auto& ret = eventoNFe_->Evento.front().RetInfEvento;
        if (ret.cStat != 135 && ret.cStat != 136 && ret.cStat != 155) {
            GerarException(ret.cStat ? std::to_string(ret.cStat) + " - " + ret.xMotivo
                                     : webServices_->EnvEvento().EventoRetorno().xMotivo);
            return false;
        }
    }
    return true;
}

bool TQvNFe::EnviarEvento(long long idLote) {
    auto& eventos = eventoNFe_->Evento;
    if (eventos.empty()) {
        GerarException("ERRO: Nenhum Evento adicionado ao Lote");
        return false;
    }
    if (eventos.size() > 20) {
        GerarException("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: " +
                       std::to_string(eventos.size()));
        return false;
    }
    auto& env = webServices_->EnvEvento();
    env.idLote = idLote;
    for (auto& item : eventos) {
        auto& e = item.InfEvento;
        if (e.nSeqEvento == 0)
            e.nSeqEvento = 1;
        e.tpAmb = Configuracoes().WebServices().Ambiente;
        if (notasFiscais_->empty())
            continue;
        const std::string chave = text::digitsOnly(e.chNFe);
        NotaFiscal* nota = nullptr;
        if (chave.empty())
            nota = &notasFiscais_->Items(0);
        for (int i = 0; i < notasFiscais_->Count() && !nota; ++i)
            if (notasFiscais_->Items(i).NumID() == chave)
                nota = &notasFiscais_->Items(i);
        if (!nota) {
            GerarException("Não existe NFe com a chave [" + e.chNFe + "] carregada");
            return false;
        }
        if (text::trim(e.CNPJ).empty())
            e.CNPJ = nota->NFe().Emit.CNPJCPF;
        if (chave.empty())
            e.chNFe = nota->NumID();
        if (e.tpEvento == nfe::TfisTpEvento::teCancelamento && text::trim(e.detEvento.nProt).empty()) {
            e.detEvento.nProt = nota->NFe().procNFe.nProt;
            if (text::trim(e.detEvento.nProt).empty()) {
                auto& consulta = webServices_->Consulta();
                consulta.setNFeChave(e.chNFe);
                if (!consulta.Executar()) {
                    GerarException(consulta.Msg());
                    return false;
                }
                e.detEvento.nProt = consulta.Protocolo;
            }
        }
    }
    const bool ok = env.Executar();
    if (!ok)
        GerarException(env.Msg());
    return ok;
}

bool TQvNFe::EnviarCartaCorrecao(long long idLote) {
    eventoNFe_->Evento.clear();
    for (const auto& carta : cartaCorrecao_->CCe.Evento) {
        const TInfEvento& c = carta.InfEvento;
        TInfEvento& e = eventoNFe_->New().InfEvento;
        e.id = c.id;
        e.setcOrgao(c.cOrgao());
        e.tpAmb = c.tpAmb;
        e.CNPJ = c.CNPJ;
        e.chNFe = c.chNFe;
        e.dhEvento = c.dhEvento;
        e.tpEvento = nfe::TfisTpEvento::teCCe;
        e.nSeqEvento = c.nSeqEvento;
        e.versaoEvento = c.versaoEvento;
        e.detEvento.versao = c.detEvento.versao;
        e.detEvento.descEvento = c.detEvento.descEvento;
        e.detEvento.setxCondUso(c.detEvento.xCondUso());
        e.detEvento.xCorrecao = c.detEvento.xCorrecao;
    }
    return EnviarEvento(idLote);
}

bool TQvNFe::GravarStream(std::ostream& AStream) {
    if (eventoNFe_->XML.empty())
        eventoNFe_->GerarXML();
    AStream.clear();
    AStream << eventoNFe_->XML;
    return true;
}

void TQvNFe::EnviarEmailEvento(const std::string& sPara, const std::string& sAssunto,
                               const std::vector<std::string>& sMensagem, const std::vector<std::string>& sCC,
                               const std::vector<std::string>& Anexos, const std::vector<std::string>& sReplyTo) {
    std::vector<std::string> anexos = Anexos;
    std::ostringstream xml;
    GravarStream(xml);
    // The PDF comes first: without a DANFE component nothing is sent.
    if (!danfe_)
        throw EQvDFeException("Componente DANFE não associado.");
    ImprimirEventoPDF();
    if (!danfe_->ArquivoPDF.empty())
        anexos.push_back(danfe_->ArquivoPDF);
    const std::string id = eventoNFe_->Evento.empty() ? std::string() : eventoNFe_->Evento.front().InfEvento.id;
    // A registered event travels as its procEventoNFe, the name says so.
    const std::string conteudo =
        !eventoNFe_->Evento.empty() && !eventoNFe_->Evento.front().XMLProc.empty() ? eventoNFe_->Evento.front().XMLProc
                                                                                  : xml.str();
    EnviarEmail(sPara, sAssunto, sMensagem, sCC, anexos, &conteudo, text::digitsOnly(id) + "-procEventoNFe.xml",
                sReplyTo);
}

bool TQvNFe::Inutilizar(const std::string& ACNPJ, const std::string& AJustificativa, int AAno, int ASerie,
                        int ANumInicial, int ANumFinal) {
    // A refusal handled by the log is not a voided range.
    return webServices_->Inutiliza(ACNPJ, AJustificativa, AAno, Configuracoes().Geral().ModeloDFCodigo(), ASerie,
                                   ANumInicial, ANumFinal);
}

bool TQvNFe::AdministrarCSC(const std::string& ARaizCNPJ, nfe::TfisIndOperacao AIndOP, int AIdCSC,
                            const std::string& ACodigoCSC) {
    auto& c = webServices_->AdministrarCSCNFCe();
    c.RaizCNPJ = ARaizCNPJ;
    c.indOP = AIndOP;
    c.idCsc = AIdCSC;
    c.codigoCsc = ACodigoCSC;
    const bool ok = c.Executar();
    if (!ok)
        GerarException(c.Msg());
    return ok;
}

bool TQvNFe::DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU,
                             const std::string& ANSU, const std::string& AchNFe) {
    auto& d = webServices_->DistribuicaoDFe();
    d.cUFAutor = AcUFAutor;
    d.CNPJCPF = ACNPJCPF;
    d.ultNSU = AultNSU;
    d.NSU = ANSU;
    d.chNFe = AchNFe;
    const bool ok = d.Executar();
    if (!ok)
        GerarException(d.Msg());
    return ok;
}

bool TQvNFe::DistribuicaoDFePorUltNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU) {
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, AultNSU, {}, {});
}

bool TQvNFe::DistribuicaoDFePorNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& ANSU) {
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, {}, ANSU, {});
}

bool TQvNFe::DistribuicaoDFePorChaveNFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AchNFe) {
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, {}, {}, AchNFe);
}

bool TQvNFe::StatusServico() {
    return webServices_->StatusServico().Executar();
}

} // namespace qv
