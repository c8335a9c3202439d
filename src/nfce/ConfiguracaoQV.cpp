#include "nfce/ConfiguracaoQV.h"

#include "nfe/model/ConversaoNFe.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "platform/Text.h"

namespace qv::nfce {

bool AmbienteProducao(const std::string& ambiente_NFCe) {
    return !ambiente_NFCe.empty() && (ambiente_NFCe[0] == 'P' || ambiente_NFCe[0] == 'p');
}

void ConfigurarQV(TQvNFe& QvNFe1, const TDadosMinhaEmpresa& empresa, const TConfiguracaoNFCe& configuracao) {
    auto& cfg = QvNFe1.Configuracoes();

    auto& cert = cfg.Certificados();
    cert.setURLPFX({});
    cert.setArquivoPFX(configuracao.ArquivoPFX);
    cert.setSenha(configuracao.SenhaPFX);
    cfg.RespTec().IdCSRT = 0;
    cfg.RespTec().CSRT.clear();
    QvNFe1.SSL().DescarregarCertificado();

    // The Windows choices of the original map onto our back ends: the
    // WinCrypt certificate and signing work is OpenSSL's, WinHTTP's is the
    // libcurl transport's, and the signature is libxml2's either way.
    auto& geral = cfg.Geral();
    geral.setSSLLib(libWinCrypt);
    geral.setSSLCryptLib(cryWinCrypt);
    geral.setSSLHttpLib(httpWinHttp);
    geral.setSSLXmlSignLib(xsLibXml2);
    geral.AtualizarXMLCancelado = true;
    geral.Salvar = false;
    geral.ExibirErroSchema = true;
    geral.RetirarAcentos = true;
    geral.setFormatoAlerta("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    geral.setFormaEmissao(conf::TfisTipoEmissao::teNormal);
    bool ok = false;
    geral.setModeloDF(nfe::StrToModeloDF(ok, "65"));
    geral.VersaoDF = conf::TfisVersaoDF::ve400;
    geral.setIdCSC(text::trim(empresa.sequencial_CSC));
    geral.setCSC(text::trim(empresa.CSC));
    geral.VersaoQRCode = conf::TfisVersaoQrCode::veqr200;

    auto& ws = cfg.WebServices();
    ws.setUF(text::upper(empresa.Uf));
    ws.Ambiente = AmbienteProducao(empresa.ambiente_NFCe) ? conf::TfisTipoAmbiente::taProducao
                                                          : conf::TfisTipoAmbiente::taHomologacao;
    ws.Visualizar = false;
    ws.Salvar = false;
    ws.setSSLType(LT_TLSv1_2);

    auto& arq = cfg.Arquivos();
    arq.Salvar = false;
    arq.setSepararPorMes(true);
    arq.SepararPorCNPJ = true;
    arq.SepararPorModelo = true;
    arq.AdicionarLiteral = true;
    arq.EmissaoPathNFe = true;
    arq.SalvarEvento = true;
    arq.setPathSchemas(configuracao.DirSchema);
    arq.PathNFe = configuracao.PastaNFe;
    arq.PathInu.clear();
    arq.PathEvento.clear();
    arq.setPathSalvar({});
    arq.setIniServicos(configuracao.IniServicos);

    QvNFe1.ArquivoCA = configuracao.ArquivoCA;
}

} // namespace qv::nfce
