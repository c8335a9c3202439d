#include "nfe/transmission/webservices/NFeStatusServico.h"

#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/model/validation/Estados.h"
#include "nfe/transmission/webservices/ConsStatServ.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <cstdlib>

namespace qv {

namespace {

std::string siglaEstado(int codigo) {
    for (const auto& e : nfe::Estados)
        if (e.codigo == codigo)
            return e.sigla;
    return {};
}

std::string dataHoraNFeStatusServico(const std::optional<DateTime>& d) {
    return d ? d->format("dd/mm/yyyy hh:nn:ss") : std::string();
}

// Day of the month of the n-th Sunday (n = 1..3) of a month.
int domingo(int ano, int mes, int n) {
    const DateTime primeiro = *DateTime::fromDate(ano, mes, 1);
    // Day 0 (1899-12-30) was a Saturday.
    const int diaSemana =
        static_cast<int>((static_cast<long long>(primeiro.toDays()) % 7 + 7) % 7); // 0 = Saturday
    const int ateDomingo = (8 - diaSemana) % 7;
    return 1 + ateDomingo + 7 * (n - 1);
}

} // namespace

bool HorarioDeVerao(const std::string& uf, DateTime quando) {
    static const char* const comVerao[] = {"MT", "MS", "GO", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "DF"};
    bool estado = false;
    for (const char* s : comVerao)
        estado = estado || uf == s;
    const DateParts p = quando.parts();
    if (!estado || p.year >= 2020 || p.year < 2008)
        return false;
    // Starts on the third Sunday of October (first of November from 2018),
    // ends on the third Sunday of February.
    const auto inicio = [](int ano) {
        return ano >= 2018 ? *DateTime::fromDate(ano, 11, domingo(ano, 11, 1))
                           : *DateTime::fromDate(ano, 10, domingo(ano, 10, 3));
    };
    const auto fim = [](int ano) { return *DateTime::fromDate(ano, 2, domingo(ano, 2, 3)); };
    if (p.month <= 6)
        return p.year > 2008 && quando < fim(p.year);
    return p.year < 2019 && !(quando < inicio(p.year));
}

DateTime AjustarRecebimentoSVRS(const std::string& url, const std::string& uf, DateTime recebido,
                                DateTime agora) {
    if (text::lower(url).find("svrs.rs.gov.br") == std::string::npos)
        return recebido;
    const long long minutos = std::llabs((recebido.milliseconds() - agora.milliseconds()) / 60000);
    if (minutos > 50 && !HorarioDeVerao(uf, recebido))
        return DateTime::fromMilliseconds(recebido.milliseconds() - 60LL * 60000);
    return recebido;
}

TNFeStatusServico::TNFeStatusServico(TDFeWebServiceOwner& owner) : TNFeWebService(owner) {
    TNFeStatusServico::Clear();
}

void TNFeStatusServico::Clear() {
    TNFeWebService::Clear();
    FPStatus = nfe::TStatusQvNFe::stNFeStatusServico;
    FPLayout = nfe::TLayOut::LayNfeStatusServico;
    FPArqEnv = "ped-sta";
    FPArqResp = "sta";
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto.reset();
    TMed = 0;
    dhRetorno.reset();
    xObs.clear();
    tpAmb = FPConfiguracoes.WebServices().Ambiente;
    cUF = FPConfiguracoes.WebServices().UFCodigo();
}

void TNFeStatusServico::DefinirServicoEAction() {
    const std::string w = ObterURLWsdl();
    const auto& cfg = FPConfiguracoes;
    if (cfg.Geral().VersaoDF == conf::TfisVersaoDF::ve400) {
        if (FPServico.empty())
            FPServico = w + "NFeStatusServico4";
        FPSoapAction = FPServico + "/nfeStatusServicoNF";
    } else if (cfg.WebServices().UFCodigo() == 29 && cfg.Geral().ModeloDF() == conf::TfisModeloDF::moNFe &&
               cfg.Geral().VersaoDF == conf::TfisVersaoDF::ve310 &&
               cfg.Geral().FormaEmissao() == conf::TfisTipoEmissao::teNormal) {
        FPServico = w + "NfeStatusServico";
        FPSoapAction = FPServico + "/NfeStatusServicoNF";
    } else {
        FPServico = w + "NfeStatusServico2";
        FPSoapAction = FPServico;
    }
}

void TNFeStatusServico::DefinirDadosMsg() {
    TConsStatServ cons(FPVersaoServico, "xmlns=\"" + FPDFeOwner.GetNameSpaceURI() + "\"", {}, true);
    cons.tpAmb = FPConfiguracoes.WebServices().Ambiente;
    cons.cUF = FPConfiguracoes.WebServices().UFCodigo();
    FPDadosMsg = cons.GerarXML();
}

bool TNFeStatusServico::TratarResposta() {
    const std::string corpo =
        SepararResposta({"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"});

    TRetConsStatServ ret;
    ret.XmlRetorno = corpo;
    ret.LerXml();
    versao = ret.versao;
    tpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    cUF = ret.cUF;
    dhRecbto = ret.dhRecbto;
    if (dhRecbto)
        dhRecbto = AjustarRecebimentoSVRS(FPURL, siglaEstado(ret.cUF), *dhRecbto, currentClock().now());
    TMed = ret.tMed;
    dhRetorno = ret.dhRetorno;
    xObs = ret.xObs;
    FPMsg = xMotivo + CRLF + xObs;
    auto& ws = FPConfiguracoes.WebServices();
    if (ws.AjustaAguardaConsultaRet)
        ws.setAguardarConsultaRet(static_cast<unsigned>(TMed) * 1000);
    return cStat == 107;
}

std::string TNFeStatusServico::MontarMsgLog() {
    std::string s;
    s += "Versão Layout: " + versao + " " + CRLF;
    s += "Ambiente: " + std::to_string(conf::codigoAmbiente(tpAmb)) + CRLF;
    s += "Versão Aplicativo: " + verAplic + " " + CRLF;
    s += "Status Código: " + std::to_string(cStat) + CRLF;
    s += "Status Descrição: " + xMotivo + CRLF;
    s += "UF: " + siglaEstado(cUF) + CRLF;
    s += "Recebimento: " + dataHoraNFeStatusServico(dhRecbto) + CRLF;
    s += "Tempo Médio: " + std::to_string(TMed) + CRLF;
    s += "Retorno: " + dataHoraNFeStatusServico(dhRetorno) + CRLF;
    s += "Observação: " + xObs + CRLF;
    return s;
}

std::string TNFeStatusServico::MontarMsgErro(const std::exception&) {
    return std::string("WebService Consulta Status serviço:") + CRLF +
           "- Inativo ou Inoperante tente novamente.";
}

} // namespace qv
