#include "printing/danfe/TQvDFeReport.h"

#include "nfe/transmission/DFeException.h"
#include "nfe/model/NFe.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/config/ArquivosConf.h"
#include "platform/Text.h"
#include "printing/danfe/DanfeComposicao.h"

#include <filesystem>

namespace qv {

namespace fs = std::filesystem;

TQvDFeReport::~TQvDFeReport() = default;

void TQvDFeReport::SetNumCopias(int n) {
    if (n >= 0)
        numCopias_ = n;
}

void TQvDFeReport::SetNomeDocumento(const std::string& valor) {
    const std::string v = text::trim(valor);
    if (v == nomeDocumento_)
        return;
    const fs::path p(v);
    if (p.has_parent_path())
        pathPDF_ = p.parent_path().string() + "/";
    std::string nome = p.filename().string();
    if (nome.empty())
        return;
    if (!fs::path(nome).has_extension())
        nome += ".pdf";
    nomeDocumento_ = nome;
}

void TQvDFeReport::SetPathPDF(const std::string& valor) {
    std::string v = text::trim(valor);
    if (v == pathPDF_)
        return;
    const fs::path p(v);
    if (p.has_extension()) {
        SetNomeDocumento(p.filename().string());
        v = p.parent_path().string();
    }
    if (!v.empty())
        pathPDF_ = text::endsWith(v, "/") ? v : v + "/";
}

std::string TQvDFeReport::PathPDF() const {
    const std::string v = text::trim(pathPDF_);
    std::string pasta = v.empty() ? PastaPrograma() + "pdf/" : v;
    if (UsaSeparadorPathPDF) {
        pasta = SepararPathPDF(pasta);
        if (!text::endsWith(pasta, "/"))
            pasta += "/";
    }
    return pasta;
}

std::string TQvDFeReport::SepararPathPDF(const std::string& pasta) const {
    TQvNFe* comp = QvNFe();
    if (!comp || comp->NotasFiscais().Count() == 0)
        return pasta;
    const nfe::TNFe& n = comp->NotasFiscais()[0].NFe();
    auto& arquivos = comp->Configuracoes().Arquivos();
    const std::string modelo =
        n.Ide.modelo == 65 ? "NFCe" : (n.Ide.modelo == 55 ? "NFe" : comp->GetNomeModeloDFe());
    // A zero date is today's.
    return arquivos.GetPath(pasta, arquivos.AdicionarLiteral ? modelo : std::string(), n.Emit.CNPJCPF, n.Emit.IE,
                            arquivos.EmissaoPathNFe ? n.Ide.dEmi : DateTime(), modelo);
}

std::string TQvDFeReport::FormatarQuantidade(double valor, bool forcarDecimais) const {
    return danfe::FormatarQuantidade(Opcoes(), valor, forcarDecimais);
}

std::string TQvDFeReport::FormatarValorUnitario(double valor) const {
    return danfe::FormatarValorUnitario(Opcoes(), valor);
}

std::string TQvDFeReport::FormatarAliquota(double valor) const {
    return danfe::FormatarAliquota(Opcoes(), valor);
}

danfe::DanfeOpcoes TQvDFeReport::Opcoes() const {
    danfe::DanfeOpcoes o;
    o.Logo = Logo;
    o.Sistema = Sistema;
    o.Usuario = Usuario;
    o.Site = Site;
    o.Email = Email;
    o.ExpandeLogoMarca = ExpandeLogoMarca;
    o.CasasDecimais = CasasDecimais;
    o.QuebraLinhaEmDetalhamentos = QuebraLinhaEmDetalhamentos;
    o.ImprimeTotalLiquido = ImprimeTotalLiquido;
    o.ImprimeTributos = ImprimeTributos;
    o.ExibeICMSDesoneradoComoDesconto = ExibeICMSDesoneradoComoDesconto;
    o.ExibeTotalTributosItem = ExibeTotalTributosItem;
    o.ExibeInforAdicProduto = ExibeInforAdicProduto;
    o.ImprimeCodigoEan = ImprimeCodigoEan;
    o.ImprimeInfContr = ImprimeInfContr;
    o.ImprimeNomeFantasia = ImprimeNomeFantasia;
    o.ImprimeXPedNItemPed = ImprimeXPedNItemPed;
    o.Protocolo = Protocolo;
    o.Cancelada = Cancelada;
    o.FonteTributos = FonteTributos;
    return o;
}

void TQvDFeReport::naoImplementado(const char* operacao) const {
    throw EQvNFeException(std::string(operacao) + " não implementado em: " + ClassName());
}

void TQvDFeReport::ImprimirDANFE(const nfe::TNFe*) {
    naoImplementado("ImprimirDANFE");
}

void TQvDFeReport::ImprimirDANFECancelado(const nfe::TNFe* NFe) {
    struct Restaura {
        bool& flag;
        ~Restaura() { flag = false; }
    } restaura{Cancelada};
    Cancelada = true;
    ImprimirDANFE(NFe);
}

void TQvDFeReport::ImprimirDANFEResumido(const nfe::TNFe*) {
    naoImplementado("ImprimirDANFEResumido");
}
void TQvDFeReport::ImprimirDANFEPDF(const nfe::TNFe*) {
    naoImplementado("ImprimirDANFEPDF");
}
void TQvDFeReport::ImprimirDANFEPDF(std::ostream&, const nfe::TNFe*) {
    naoImplementado("ImprimirDANFEPDF");
}
void TQvDFeReport::ImprimirDANFEResumidoPDF(const nfe::TNFe*) {
    naoImplementado("ImprimirDANFEResumidoPDF");
}
void TQvDFeReport::ImprimirDANFEResumidoPDF(std::ostream&, const nfe::TNFe*) {
    naoImplementado("ImprimirDANFEResumidoPDF");
}
void TQvDFeReport::ImprimirEVENTO(const nfe::TNFe*) {
    naoImplementado("ImprimirEVENTO");
}
void TQvDFeReport::ImprimirEVENTOPDF(const nfe::TNFe*) {
    naoImplementado("ImprimirEVENTOPDF");
}
void TQvDFeReport::ImprimirEVENTOPDF(std::ostream&, const nfe::TNFe*) {
    naoImplementado("ImprimirEVENTOPDF");
}
void TQvDFeReport::ImprimirINUTILIZACAO(const nfe::TNFe*) {
    naoImplementado("ImprimirINUTILIZACAO");
}
void TQvDFeReport::ImprimirINUTILIZACAOPDF(const nfe::TNFe*) {
    naoImplementado("ImprimirINUTILIZACAOPDF");
}
void TQvDFeReport::ImprimirINUTILIZACAOPDF(std::ostream&, const nfe::TNFe*) {
    naoImplementado("ImprimirINUTILIZACAOPDF");
}

} // namespace qv
