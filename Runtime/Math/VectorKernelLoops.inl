// The loops of every vector kernel, written once over an arithmetic back end `Ops`
// (VectorKernelsScalar.cpp, VectorKernelsSSE2.cpp include this file inside their namespace
// after defining Ops). Ops provides:
//   Mat                               a matrix held the back end's way
//   Load(const Matrix4x4f&)           -> Mat
//   Scale(Mat, w)                     -> Mat * w, element by element
//   AddScaled(Mat acc, Mat m, w)      -> acc + m * w, element by element
//   TransformPoint(Mat, in, out)      out[0..2] = ((c0 * x + c1 * y) + c2 * z) + c3
//   TransformDirection(Mat, in, out)  out[0..2] = (c0 * x + c1 * y) + c2 * z
//   TransformPointWide, TransformDirectionWide: the same, free to read in[3] and write out[3]
//   Multiply(a, b, out)               column j of out = ((a0 * bj0 + a1 * bj1) + a2 * bj2) + a3 * bj3
//   Transpose(src, dst)
//   Prefetch(address)
//   kBlockOf4                         true when the back end also offers MakeBroadcast,
//                                     StreamBlock4 and QuadBlock4 (four vertices at a time)

namespace
{
template <int Layout>
constexpr size_t kSkinRecordSize = Layout == 0 ? 12 : Layout == 1 ? 24 : 40;

template <int Bones>
constexpr size_t kInfluenceSize = Bones == 1 ? 4 : Bones == 2 ? sizeof(BoneWeights2) : sizeof(BoneWeights4);

template <int Bones>
inline typename Ops::Mat SkinMatrix(const Matrix4x4f* bones, const uint8_t* influence)
{
    if constexpr (Bones == 1)
    {
        int32_t index;
        std::memcpy(&index, influence, sizeof(index));
        return Ops::Load(bones[index]);
    }
    else if constexpr (Bones == 2)
    {
        BoneWeights2 w;
        std::memcpy(&w, influence, sizeof(w));
        return Ops::AddScaled(Ops::Scale(Ops::Load(bones[w.boneIndex[0]]), w.weight[0]), Ops::Load(bones[w.boneIndex[1]]),
                              w.weight[1]);
    }
    else
    {
        BoneWeights4 w;
        std::memcpy(&w, influence, sizeof(w));
        typename Ops::Mat m = Ops::Scale(Ops::Load(bones[w.boneIndex[0]]), w.weight[0]);
        m = Ops::AddScaled(m, Ops::Load(bones[w.boneIndex[1]]), w.weight[1]);
        m = Ops::AddScaled(m, Ops::Load(bones[w.boneIndex[2]]), w.weight[2]);
        return Ops::AddScaled(m, Ops::Load(bones[w.boneIndex[3]]), w.weight[3]);
    }
}

template <int Layout, bool Wide>
inline void SkinOne(const typename Ops::Mat& m, const float* s, float* d)
{
    float tangentW = 0.0f;
    if constexpr (Layout == 2)
        tangentW = s[9];
    if constexpr (Wide)
    {
        Ops::TransformPointWide(m, s, d);
        if constexpr (Layout >= 1)
            Ops::TransformDirectionWide(m, s + 3, d + 3);
    }
    else
    {
        Ops::TransformPoint(m, s, d);
        if constexpr (Layout >= 1)
            Ops::TransformDirection(m, s + 3, d + 3);
    }
    if constexpr (Layout == 2)
    {
        // The tangent is four words: its read and write never leave the record.
        Ops::TransformDirectionWide(m, s + 6, d + 6);
        d[9] = tangentW;
    }
}

template <int Bones, int Layout>
void SkinVertices(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    const uint8_t* src = static_cast<const uint8_t*>(srcBegin);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    uint8_t* out = static_cast<uint8_t*>(dst);
    constexpr size_t kSize = kSkinRecordSize<Layout>;
    const size_t count = static_cast<size_t>(static_cast<const uint8_t*>(srcEnd) - src) / kSize;
    for (size_t i = 0; i < count; ++i, src += kSize, out += kSize, influence += kInfluenceSize<Bones>)
    {
        Ops::Prefetch(src + 256);
        Ops::Prefetch(influence + 256);
        const typename Ops::Mat m = SkinMatrix<Bones>(bones, influence);
        const float* s = reinterpret_cast<const float*>(src);
        float* d = reinterpret_cast<float*>(out);
        // Every vertex but the last may read and write one word past each field: the word
        // belongs to the next field or record, which is read first and written later.
        if (i + 1 < count)
            SkinOne<Layout, true>(m, s, d);
        else
            SkinOne<Layout, false>(m, s, d);
    }
}

// O is Ops; a template parameter so that the block path is compiled only where it exists.
template <int Group, int CopyWords, class O = Ops>
void TransformVertexStream(const void* srcBegin, const void* srcEnd, const void* copySrc, const Matrix4x4f& matrix,
                           void* dst, int stride, const void* tangentSrc)
{
    if (stride <= 0)
        return;
    const uint8_t* src = static_cast<const uint8_t*>(srcBegin);
    const uint8_t* copy = static_cast<const uint8_t*>(copySrc);
    const uint8_t* tangent = static_cast<const uint8_t*>(tangentSrc);
    float* out = static_cast<float*>(dst);
    const size_t count = static_cast<size_t>(static_cast<const uint8_t*>(srcEnd) - src) / static_cast<size_t>(stride);
    const typename O::Mat m = O::Load(matrix);
    size_t i = 0;
    if constexpr (O::kBlockOf4)
    {
        // Blocks leave at least one vertex to the exact loop below (their stores run over by
        // one word into the next record).
        const typename O::Broadcast b = O::MakeBroadcast(matrix);
        for (; i + 4 < count; i += 4)
        {
            O::Prefetch(src + 512);
            O::Prefetch(src + 512 + 64);
            out = O::template StreamBlock4<Group, CopyWords>(b, src, copy, tangent, size_t(stride), out);
            src += 4 * size_t(stride);
            if constexpr (CopyWords > 0)
                copy += 4 * size_t(stride);
            if constexpr (Group == 2)
                tangent += 4 * size_t(stride);
        }
    }
    for (; i < count; ++i, src += stride)
    {
        O::Prefetch(src + 512);
        const float* s = reinterpret_cast<const float*>(src);
        O::TransformPoint(m, s, out);
        out += 3;
        if constexpr (Group >= 1)
        {
            O::TransformDirection(m, s + 3, out);
            out += 3;
        }
        if constexpr (CopyWords > 0)
        {
            std::memcpy(out, copy, CopyWords * 4);
            out += CopyWords;
            copy += stride;
        }
        if constexpr (Group == 2)
        {
            const float* t = reinterpret_cast<const float*>(tangent);
            const float w = t[3];
            O::TransformDirection(m, t, out);
            out[3] = w;
            out += 4;
            tangent += stride;
        }
    }
}
} // namespace

void CopyMatrix4x4(const Matrix4x4f& src, Matrix4x4f& dst)
{
    std::memmove(dst.m_Data, src.m_Data, sizeof(src.m_Data));
}

void TransposeMatrix4x4(const Matrix4x4f& src, Matrix4x4f& dst)
{
    Ops::Transpose(src.m_Data, dst.m_Data);
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Ops::Multiply(a.m_Data, b.m_Data, out.m_Data);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
        Ops::Multiply(a[i].m_Data, b[i].m_Data, out[i].m_Data);
}

void MultiplyMatrixArrayWithBase(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Ops::Prefetch(a + i + 2);
        Ops::Prefetch(b + i + 2);
        // out[i] may be a[i]: the first product reads a[i] whole before anything is stored.
        float tmp[16];
        Ops::Multiply(base.m_Data, a[i].m_Data, tmp);
        Ops::Multiply(tmp, b[i].m_Data, out[i].m_Data);
    }
}

void SkinVertices1BoneNEONPos(const Matrix4x4f* bones, const void* b, const void* e, const void* w, void* d) { SkinVertices<1, 0>(bones, b, e, w, d); }
void SkinVertices1BoneNEONPosNormal(const Matrix4x4f* bones, const void* b, const void* e, const void* w, void* d) { SkinVertices<1, 1>(bones, b, e, w, d); }
void SkinVertices1BoneNEONPosNormalTangent(const Matrix4x4f* bones, const void* b, const void* e, const void* w, void* d) { SkinVertices<1, 2>(bones, b, e, w, d); }
void SkinVertices2BonesNEONPos(const Matrix4x4f* bones, const void* b, const void* e, const void* w, void* d) { SkinVertices<2, 0>(bones, b, e, w, d); }
void SkinVertices2BonesNEONPosNormal(const Matrix4x4f* bones, const void* b, const void* e, const void* w, void* d) { SkinVertices<2, 1>(bones, b, e, w, d); }
void SkinVertices2BonesNEONPosNormalTangent(const Matrix4x4f* bones, const void* b, const void* e, const void* w, void* d) { SkinVertices<2, 2>(bones, b, e, w, d); }
void SkinVertices4BonesNEONPos(const Matrix4x4f* bones, const void* b, const void* e, const void* w, void* d) { SkinVertices<4, 0>(bones, b, e, w, d); }
void SkinVertices4BonesNEONPosNormal(const Matrix4x4f* bones, const void* b, const void* e, const void* w, void* d) { SkinVertices<4, 1>(bones, b, e, w, d); }
void SkinVertices4BonesNEONPosNormalTangent(const Matrix4x4f* bones, const void* b, const void* e, const void* w, void* d) { SkinVertices<4, 2>(bones, b, e, w, d); }

const TransformVertexStreamFunc kTransformVertexStreamTable[18] = {
    TransformVertexStream<0, 0>, TransformVertexStream<0, 1>, TransformVertexStream<0, 2>,
    TransformVertexStream<0, 3>, TransformVertexStream<0, 4>, TransformVertexStream<0, 5>,
    TransformVertexStream<1, 0>, TransformVertexStream<1, 1>, TransformVertexStream<1, 2>,
    TransformVertexStream<1, 3>, TransformVertexStream<1, 4>, TransformVertexStream<1, 5>,
    TransformVertexStream<2, 0>, TransformVertexStream<2, 1>, TransformVertexStream<2, 2>,
    TransformVertexStream<2, 3>, TransformVertexStream<2, 4>, TransformVertexStream<2, 5>,
};

namespace
{
template <class O>
void TransformQuads(const void* srcBegin, const void* srcEnd, const void* uvSrc, const Matrix4x4f& matrix, void* dst,
                    int stride, uint32_t color)
{
    if (stride <= 0)
        return;
    const uint8_t* src = static_cast<const uint8_t*>(srcBegin);
    const uint8_t* uv = static_cast<const uint8_t*>(uvSrc);
    uint8_t* out = static_cast<uint8_t*>(dst);
    const size_t count = static_cast<size_t>(static_cast<const uint8_t*>(srcEnd) - src) / static_cast<size_t>(stride);
    const typename O::Mat m = O::Load(matrix);
    size_t i = 0;
    if constexpr (O::kBlockOf4)
    {
        const typename O::Broadcast b = O::MakeBroadcast(matrix);
        for (; i + 4 < count; i += 4, src += 4 * size_t(stride), uv += 4 * size_t(stride))
        {
            O::Prefetch(src + 512);
            out = O::QuadBlock4(b, src, uv, size_t(stride), color, out);
        }
    }
    for (; i < count; ++i, src += stride, uv += stride, out += 24)
    {
        O::Prefetch(src + 512);
        O::TransformPoint(m, reinterpret_cast<const float*>(src), reinterpret_cast<float*>(out));
        std::memcpy(out + 12, &color, 4);
        std::memcpy(out + 16, uv, 8);
    }
}
} // namespace

void TransformVerticesStridedNEON(const void* srcBegin, const void* srcEnd, const void* uvSrc, const Matrix4x4f& matrix,
                                  void* dst, int stride, uint32_t color)
{
    TransformQuads<Ops>(srcBegin, srcEnd, uvSrc, matrix, dst, stride, color);
}
