#include "backend/EntityDescriptor.h"

#include "platform/Text.h"

namespace qv::backend {

FieldType fieldTypeFromName(std::string_view name)
{
    static const std::pair<std::string_view, FieldType> names[] = {
        {"Integer", FieldType::Integer},   {"String", FieldType::String},     {"DateTime", FieldType::DateTime},
        {"Currency", FieldType::Currency}, {"Double", FieldType::Double},     {"Memo", FieldType::Memo},
        {"Boolean", FieldType::Boolean},   {"CheckItem", FieldType::CheckItem}, {"Blob", FieldType::Blob},
        {"ImagemAuxiliar", FieldType::ImagemAuxiliar},
    };
    for (const auto& [n, t] : names)
        if (text::iequals(n, name))
            return t;
    return FieldType::String;
}

const FieldDescriptor* EntityDescriptor::field(std::string_view name) const
{
    for (const auto& f : fields)
        if (text::iequals(f.name, name))
            return &f;
    return nullptr;
}

void EntityRegistry::add(EntityDescriptor descriptor, const std::vector<std::string>& resources)
{
    auto shared = std::make_shared<const EntityDescriptor>(std::move(descriptor));
    tables_[text::asciiLower(shared->table)] = shared;
    resources_[text::asciiLower(shared->table)] = shared;
    for (const auto& r : resources)
        resources_[text::asciiLower(r)] = shared;
}

void EntityRegistry::alias(std::string_view resource, std::string_view table)
{
    if (auto it = tables_.find(text::asciiLower(table)); it != tables_.end())
        resources_[text::asciiLower(resource)] = it->second;
}

const EntityDescriptor* EntityRegistry::byResource(std::string_view resource) const
{
    auto it = resources_.find(text::asciiLower(resource));
    return it == resources_.end() ? nullptr : it->second.get();
}

const EntityDescriptor* EntityRegistry::byTable(std::string_view table) const
{
    auto it = tables_.find(text::asciiLower(table));
    return it == tables_.end() ? nullptr : it->second.get();
}

EntityRegistry builtinEntities()
{
    static const EntityDescriptor tables[] = {
    {27, "usuario", {{"referencia", FieldType::Integer, 0}, {"dataCadastro", FieldType::DateTime, 0}, {"status", FieldType::String, 30}, {"nome", FieldType::String, 20}, {"sobrenome", FieldType::String, 20}, {"senha", FieldType::String, 200}, {"administrador", FieldType::Boolean, 0}, {"login", FieldType::String, 255}, {"master", FieldType::Boolean, 0}, {"operador_NFCe", FieldType::String, 15}, {"vendedorRef", FieldType::Integer, 0}, {"nomeVendedor", FieldType::String, 20}, {"tipoCliente", FieldType::String, 20}, {"multiplicadorPreco", FieldType::Double, 0}, {"ultimaAlteracao", FieldType::DateTime, 0}}},
    {17, "produto", {{"referencia", FieldType::Integer, 0}, {"dataCadastro", FieldType::DateTime, 0}, {"descricao", FieldType::String, 100}, {"venda", FieldType::Currency, 0}, {"estoque", FieldType::Double, 0}, {"codigoBarras", FieldType::String, 50}, {"unidade", FieldType::String, 6}, {"custo", FieldType::Currency, 0}, {"custoUltimaCompra", FieldType::Currency, 0}, {"custoMedio", FieldType::Currency, 0}, {"status", FieldType::String, 30}, {"tipoProduto", FieldType::String, 20}, {"tributacao_Ref", FieldType::Integer, 0}, {"tributacao_Desc", FieldType::String, 100}, {"cst_Icms", FieldType::String, 5}, {"icms", FieldType::Currency, 0}, {"cst_Ipi", FieldType::String, 5}, {"ipi", FieldType::Currency, 0}, {"mva", FieldType::Currency, 0}, {"icms_St", FieldType::Currency, 0}, {"ncm", FieldType::String, 20}, {"cest", FieldType::String, 7}, {"bC_ST_Ret", FieldType::Currency, 0}, {"iCMS_ST_Ret", FieldType::Currency, 0}, {"iCMS_Substituto", FieldType::Currency, 0}, {"aliq_ST_Ret", FieldType::Currency, 0}, {"bC_FCP_ST_Ret", FieldType::Currency, 0}, {"aliq_FCP_ST_Ret", FieldType::Currency, 0}, {"fCP_ST_Ret", FieldType::Currency, 0}, {"iCMS_Efetivo", FieldType::Currency, 0}, {"ultimaAlteracao", FieldType::DateTime, 0}, {"sincronizado", FieldType::String, 1}, {"ean", FieldType::String, 14}, {"ean_Tributado", FieldType::String, 14}, {"codigo_ANP", FieldType::String, 9}, {"percentual_GLP_Petroleo", FieldType::Currency, 0}, {"percentual_GLP_GN_Nacional", FieldType::Currency, 0}, {"percentual_GLP_GN_Importado", FieldType::Currency, 0}, {"valor_KG_GLP", FieldType::Currency, 0}, {"departamento", FieldType::String, 50}, {"alterouDepartamento", FieldType::Boolean, 0}, {"obs", FieldType::Memo, 0}, {"infProduto", FieldType::Memo, 0}, {"fichaTecnica", FieldType::Memo, 0}, {"precoPromocao", FieldType::Currency, 0}, {"peso", FieldType::Integer, 0}, {"formato", FieldType::String, 30}, {"comprimento", FieldType::Integer, 0}, {"largura", FieldType::Integer, 0}, {"diametro", FieldType::Integer, 0}, {"tabelaProduto_Ref", FieldType::Integer, 0}, {"apresentaECommerce", FieldType::Boolean, 0}, {"produto_Destaque", FieldType::Boolean, 0}, {"produto_Ref_Substituto", FieldType::Integer, 0}, {"descricao_Substituto", FieldType::String, 100}, {"quantidade_Substituto", FieldType::Double, 0}, {"diasValidade", FieldType::Integer, 0}, {"registroMapa", FieldType::String, 20}, {"estoque_Inventario", FieldType::Double, 0}, {"estoque_Inventario_Inicial", FieldType::Double, 0}, {"estoque_Minimo", FieldType::Double, 0}, {"dirImagem", FieldType::String, 200}, {"marca", FieldType::String, 120}, {"modelo", FieldType::String, 120}, {"margemPreco", FieldType::Currency, 0}, {"ultimoReajustePreco", FieldType::DateTime, 0}, {"composicao", FieldType::String, 100}, {"referenciaLogin", FieldType::Integer, 0}, {"referenciaLocal", FieldType::Integer, 0}, {"tipoItemSped", FieldType::String, 50}, {"precoSugerido", FieldType::Currency, 0}, {"inicioVigenciaPrecoSugerido", FieldType::DateTime, 0}, {"fimVigenciaPrecoSugerido", FieldType::DateTime, 0}, {"especificacaoGeral", FieldType::String, 50}}},
    {5, "config", {{"referencia", FieldType::Integer, 0}, {"descricao", FieldType::String, 50}, {"conteudo", FieldType::String, 100}, {"ultimaAlteracao", FieldType::DateTime, 0}}},
    {29, "Log", {{"referencia", FieldType::Integer, 0}, {"tabela", FieldType::String, 50}, {"acao", FieldType::String, 50}, {"valorRef", FieldType::Integer, 0}, {"usuario_Ref", FieldType::Integer, 0}, {"dataHora", FieldType::DateTime, 0}}},
    {82, "Processo", {{"referencia", FieldType::Integer, 0}, {"descricao", FieldType::String, 100}, {"conteudo", FieldType::String, 100}, {"percentual", FieldType::Integer, 0}}},
    {103, "MaterialSuporte", {{"referencia", FieldType::Integer, 0}, {"grupo", FieldType::String, 20}, {"titulo", FieldType::String, 50}, {"descricao", FieldType::String, 200}, {"link", FieldType::String, 200}, {"ultimaAlteracao", FieldType::DateTime, 0}}},
        // Search-bar definitions and their option lists (server tables of the filter resources).
        {0, "Filtro", {{"referencia", FieldType::Integer, 0}, {"tabela", FieldType::String, 50},
                       {"descricao", FieldType::String, 100}, {"tipo", FieldType::String, 20},
                       {"filtroServidor", FieldType::String, 200}, {"texto1", FieldType::String, 10},
                       {"texto2", FieldType::String, 10}, {"filtro1", FieldType::String, 10},
                       {"filtro2", FieldType::String, 10}, {"numeroFiltro", FieldType::Integer, 0},
                       {"funcao", FieldType::String, 50}, {"campoTabela", FieldType::String, 30},
                       {"funcaoOpcoes", FieldType::String, 50}, {"padraoFiltro", FieldType::String, 50}}},
        {0, "OpcaoFiltro", {{"referencia", FieldType::Integer, 0}, {"funcao", FieldType::String, 50},
                            {"restricao", FieldType::String, 100}, {"opcao", FieldType::String, 50}}},
    };
    EntityRegistry registry;
    for (const auto& t : tables)
        registry.add(t);
    registry.alias("Configuracao", "config");
    return registry;
}

} // namespace qv::backend
