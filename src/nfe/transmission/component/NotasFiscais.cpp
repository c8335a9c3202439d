#include "nfe/transmission/component/NotasFiscais.h"

#include "nfe/model/reader/TextoEntrada.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/component/DFeDANFeReport.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/util/AssinaturaUtil.h"
#include "platform/AtomicFile.h"
#include "platform/Text.h"

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qv {

NotaFiscal& TNotasFiscais::Add() {
    itens_.push_back(std::make_unique<NotaFiscal>(owner_));
    return *itens_.back();
}

NotaFiscal& TNotasFiscais::Insert(int Index) {
    if (Index < 0 || Index > Count())
        throw std::out_of_range("Índice da lista fora dos limites (" + std::to_string(Index) + ")");
    return **itens_.insert(itens_.begin() + Index, std::make_unique<NotaFiscal>(owner_));
}

NotaFiscal& TNotasFiscais::Items(int Index) {
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("Índice da lista fora dos limites (" + std::to_string(Index) + ")");
    return *itens_[static_cast<std::size_t>(Index)];
}

void TNotasFiscais::Delete(int Index) {
    Items(Index);
    itens_.erase(itens_.begin() + Index);
}

void TNotasFiscais::GerarNFe() {
    for (auto& n : itens_)
        n->GerarXML();
}

void TNotasFiscais::Assinar() {
    for (auto& n : itens_)
        n->Assinar();
}

void TNotasFiscais::Validar() {
    for (auto& n : itens_)
        n->Validar();
}

bool TNotasFiscais::VerificarAssinatura(std::string& Erros) {
    Erros.clear();
    if (itens_.empty()) {
        Erros = "Nenhuma " + owner_.GetNomeModeloDFe() + " carregada";
        return false;
    }
    bool ok = true;
    for (auto& n : itens_)
        if (!n->VerificarAssinatura()) {
            ok = false;
            Erros += n->ErroValidacao() + "\r\n";
        }
    return ok;
}

bool TNotasFiscais::ValidarRegrasdeNegocios(std::string& Erros) {
    Erros.clear();
    bool ok = true;
    for (auto& n : itens_)
        if (!n->ValidarRegrasdeNegocios()) {
            ok = false;
            if (Erros.find(n->ErroRegrasdeNegocios()) == std::string::npos)
                Erros += n->ErroRegrasdeNegocios() + "\r\n";
        }
    return ok;
}

bool TNotasFiscais::LoadFromString(const std::string& AXMLString, bool AGerarNFe) {
    std::string resto = SemDeclaracaoXml(nfe::DecodificarTexto(AXMLString));
    while (resto.find("</NFe>") != std::string::npos) {
        std::string fecha = "</nfeProc>";
        auto fim = resto.find(fecha);
        if (fim == std::string::npos) {
            fecha = "</procNFe>";
            fim = resto.find(fecha);
        }
        if (fim == std::string::npos) {
            fecha = "</NFe>";
            fim = resto.find(fecha);
        }
        fim += fecha.size();
        const std::string documento = resto.substr(0, fim);
        resto = text::trim(std::string_view(resto).substr(fim));
        NotaFiscal& n = Add();
        n.LerXML(documento);
        if (AGerarNFe)
            n.GerarXML();
    }
    return !itens_.empty();
}

bool TNotasFiscais::LoadFromStream(std::istream& AStream, bool AGerarNFe) {
    AStream.clear();
    AStream.seekg(0);
    std::ostringstream ss;
    ss << AStream.rdbuf();
    return LoadFromString(ss.str(), AGerarNFe);
}

bool TNotasFiscais::LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe) {
    std::ifstream in(CaminhoArquivo, std::ios::binary);
    if (!in)
        throw EQvNFeException("Arquivo não encontrado: " + CaminhoArquivo);
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string texto = ss.str();
    if (text::trim(texto.substr(0, 64)).rfind("<?xml", 0) != 0)
        texto.insert(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    const int antes = Count();
    const bool ok = LoadFromString(texto, AGerarNFe);
    if (ok)
        for (int i = antes; i < Count(); ++i)
            Items(i).setNomeArq(CaminhoArquivo);
    return ok;
}

bool TNotasFiscais::GravarXML(const std::string& APathNomeArquivo) {
    const std::filesystem::path p(APathNomeArquivo);
    for (auto& n : itens_)
        if (!n->GravarXML(p.filename().string(), p.parent_path().string()))
            return false;
    return true;
}

bool TNotasFiscais::GravarTXT(const std::string& APathNomeArquivo) {
    std::vector<std::string> linhas;
    for (auto& n : itens_)
        for (auto& l : text::split(text::replaceAll(n->GerarTXT(), "\r\n", "\n"), "\n"))
            linhas.push_back(l);
    linhas.erase(std::remove_if(linhas.begin(), linhas.end(), [](const std::string& l) { return l.empty(); }),
                 linhas.end());
    if (linhas.empty())
        return false;
    std::string texto = "NOTA FISCAL|" + std::to_string(itens_.size()) + "\r\n";
    for (const auto& l : linhas)
        texto += l + "\r\n";
    std::filesystem::path destino = APathNomeArquivo;
    if (APathNomeArquivo.empty())
        destino = std::filesystem::path(owner_.Configuracoes().Arquivos().PathSalvar()) / "NFe.TXT";
    try {
        if (destino.has_parent_path())
            std::filesystem::create_directories(destino.parent_path());
        writeFileAtomically(destino, texto);
        return true;
    } catch (const std::exception& e) {
        owner_.GerarException("Erro ao salvar.", &e);
        return false;
    }
}

TQvDFeDANFeReport& TNotasFiscais::danfe() {
    if (!owner_.DANFE())
        throw EQvNFeException("Componente DANFE não associado.");
    return *owner_.DANFE();
}

void TNotasFiscais::Imprimir() {
    danfe().ImprimirDANFE(nullptr);
}
void TNotasFiscais::ImprimirCancelado() {
    danfe().ImprimirDANFECancelado(nullptr);
}
void TNotasFiscais::ImprimirResumido() {
    danfe().ImprimirDANFEResumido(nullptr);
}
void TNotasFiscais::ImprimirPDF() {
    danfe().ImprimirDANFEPDF(nullptr);
}
void TNotasFiscais::ImprimirPDF(std::ostream& AStream) {
    danfe().ImprimirDANFEPDF(AStream, nullptr);
}
void TNotasFiscais::ImprimirResumidoPDF() {
    danfe().ImprimirDANFEResumidoPDF(nullptr);
}
void TNotasFiscais::ImprimirResumidoPDF(std::ostream& AStream) {
    danfe().ImprimirDANFEResumidoPDF(AStream, nullptr);
}

} // namespace qv
