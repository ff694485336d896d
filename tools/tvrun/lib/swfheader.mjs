// Reads the header of a SWF file: signature, version, and the stage size,
// frame rate and frame count that open the (possibly compressed) body.
import zlib from 'node:zlib';

export class SwfError extends Error {}

// The uncompressed body, i.e. everything after the 8-byte file header.
export function swfBody(bytes) {
  if (bytes.length < 8) throw new SwfError('not a SWF file (too short)');
  const sig = bytes.toString('latin1', 0, 3);
  const body = bytes.subarray(8);
  let inflated;
  if (sig === 'FWS') {
    inflated = body;
  } else if (sig === 'CWS') {
    try {
      // Z_SYNC_FLUSH accepts a stream cut short: the length check below
      // reports that more helpfully.
      inflated = zlib.inflateSync(body, { finishFlush: zlib.constants.Z_SYNC_FLUSH });
    } catch (e) {
      throw new SwfError(`corrupt compressed body: ${e.message}`);
    }
  } else if (sig === 'ZWS') {
    throw new SwfError('LZMA-compressed (ZWS) movies are not supported');
  } else {
    throw new SwfError('not a SWF file (bad signature)');
  }
  const length = bytes.readUInt32LE(4);
  if (inflated.length + 8 < length) {
    throw new SwfError(`truncated: ${inflated.length + 8} of ${length} bytes`);
  }
  return inflated;
}

// Returns {signature, version, fileLength, width, height, frameRate,
// frameCount, headerLength}; width and height are in pixels, headerLength is
// the offset in the body of the first tag.
export function parseSwfHeader(bytes, body = swfBody(bytes)) {
  if (body.length < 1) throw new SwfError('truncated header');
  const nbits = body[0] >> 3;
  const rectBytes = Math.ceil((5 + 4 * nbits) / 8);
  if (body.length < rectBytes + 4) throw new SwfError('truncated header');
  let bit = 5;
  const field = () => {
    let v = 0;
    for (let i = 0; i < nbits; i++, bit++) v = v * 2 + ((body[bit >> 3] >> (7 - (bit & 7))) & 1);
    return nbits && v >= 2 ** (nbits - 1) ? v - 2 ** nbits : v; // signed
  };
  const [xMin, xMax, yMin, yMax] = [field(), field(), field(), field()];
  const width = Math.round((xMax - xMin) / 20);
  const height = Math.round((yMax - yMin) / 20);
  if (width <= 0 || height <= 0) throw new SwfError(`bad stage size ${width}x${height}`);
  return {
    signature: bytes.toString('latin1', 0, 3),
    version: bytes[3],
    fileLength: bytes.readUInt32LE(4),
    width,
    height,
    frameRate: body.readUInt16LE(rectBytes) / 256,
    frameCount: body.readUInt16LE(rectBytes + 2),
    headerLength: rectBytes + 4,
  };
}
